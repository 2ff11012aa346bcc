#!/bin/sh
# The folder scan against find on a generated tree of 100,000 files in 10,000 folders.
#
#   bench/folder_scan.sh [build-folder]      (default: build/release)
#
# Builds bench/folder_scan.cpp against the build folder's libraries, makes the tree under /tmp
# (kept between runs), then times `find TREE -iname '*.rtf'` and the scan in the same run, best
# of three each on a warm cache, and prints the ratio and the longest stretch without events.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-$source_dir/build/release}
tree=${FOLDER_SCAN_TREE:-/tmp/vellumor-folder-scan-tree}
program=$build/bench/folder_scan

cmake --build "$build" --target vellumor_filelist vellumor_platform_posix >/dev/null
mkdir -p "$build/bench"
lib() { find "$build" -name "lib$1.a" | head -n 1; }
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -fPIC -I"$source_dir" \
    $(pkg-config --cflags Qt6Core) "$here/folder_scan.cpp" -o "$program" \
    "$(lib vellumor_filelist)" "$(lib vellumor_shell)" "$(lib vellumor_platform_posix)" \
    "$(lib vellumor_platform)" $(pkg-config --libs Qt6Core)

if [ ! -f "$tree/.complete" ]; then
    rm -rf "$tree"
    python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
# 1 + 10 + 100 + 1000 + 8889 folders = 10,000; ten files in each = 100,000 files.
folders = [root]
level = [root]
for width in (10, 10, 10):
    level = [os.path.join(p, "Folder %02d" % i) for p in level for i in range(width)]
    folders += level
leaves = [os.path.join(p, "leaf%d" % i) for p in level for i in range(9)][:8889]
folders += leaves
extensions = ["rtf", "RTF", "txt", "doc", "rtf", "pdf", "rtf", "odt", "Rtf", "md"]
for folder in folders:
    os.makedirs(folder, exist_ok=True)
    for i, ext in enumerate(extensions):
        open(os.path.join(folder, "document %d.%s" % (i, ext)), "w").close()
print("tree: %d folders, %d files" % (len(folders), len(folders) * len(extensions)))
PY
    touch "$tree/.complete"
fi

best_find=999
for run in 1 2 3; do
    start=$(date +%s.%N)
    find "$tree" -iname '*.rtf' >/dev/null
    end=$(date +%s.%N)
    best_find=$(echo "$end - $start" | bc -l | awk -v b="$best_find" '{ print ($1 < b) ? $1 : b }')
done
scan=$("$program" "$tree" 3)
scan_seconds=$(echo "$scan" | sed 's/.*scan_seconds=\([0-9.]*\).*/\1/')
echo "find_seconds=$(printf '%.3f' "$best_find") $scan"
echo "ratio_to_find=$(echo "$scan_seconds / $best_find" | bc -l | xargs printf '%.2f')"

#!/usr/bin/env bash
# Rewrites tests/rtf/cases/*.dump from tests/rtf/cases/*.rtf with the reader as built now, so a
# deliberate change of the reader's output is one command and one reviewed diff:
#   tests/rtf/regenerate-dumps.sh && git diff tests/rtf/cases
# The build folder is $VELLUMOR_BUILD_DIR, else build/release (configured if missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${VELLUMOR_BUILD_DIR:-$root/build/release}"
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target rtfdump >/dev/null
dump="$build/tests/rtfdump"
[ -x "$dump" ] || dump="$(find "$build" -name rtfdump -type f -perm -u+x | head -n 1)"
count=0
for rtf in "$root"/tests/rtf/cases/*.rtf; do
  "$dump" "$rtf" > "${rtf%.rtf}.dump"
  count=$((count + 1))
done
echo "rewrote $count dumps in tests/rtf/cases"

#!/usr/bin/env bash
# How the layout's time grows with the document: generates documents that stress one thing each
# (tabs in a paragraph, many small paragraphs, table rows, cells in a row, footnotes, one long
# word, nested tables) at three sizes, times `rtf-print --output` on each and prints the seconds,
# the peak memory and the growth exponent between sizes (1.0 is linear, 2.0 quadratic).
#
#   bench/layout_scaling.sh [BUILD_DIR]          (run from anywhere; BUILD_DIR: build/bench)
#
# LAYOUT_TIMEOUT (default 60) seconds a run; a series stops at its first time-out.
# LAYOUT_PRINTER measures that rtf-print instead (an older build, say) without building.
# LAYOUT_CASES picks series by name (for example "tabs footnotes"); all by default.
# Targets: 5,000 tabs under 1 s; 4 MB of paragraphs, 20,000 rows under 8 s; 20,000 footnotes
# under 10 s; a 2 MB word under 2 s; exponents near 1 (no faster than n log n); 20,000 rows
# (1.1 MB) peak under about ten times the document plus 100 MB.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
limit=${LAYOUT_TIMEOUT:-60}
cases=${LAYOUT_CASES:-"tabs paragraphs rows cells footnotes word nesting"}

printer=${LAYOUT_PRINTER:-$build/bin/rtf-print}
if [ -z "${LAYOUT_PRINTER:-}" ]; then
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 2
  fi
  cmake --build "$build" --target rtf-print -j2 >/dev/null || { echo "layout: build failed" >&2; exit 2; }
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d /tmp/vellumor-layout.XXXXXX)
trap 'rm -rf "$work"' EXIT

# generate KIND N > file: one document of size N of the given kind.
generate() {
  python3 - "$1" "$2" <<'EOF'
import sys
kind, n = sys.argv[1], int(sys.argv[2])
out = sys.stdout
out.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n")
if kind == "tabs":
    out.write("\\pard " + "x\\tab " * n + "\\par\n")
elif kind == "paragraphs":  # n bytes of short paragraphs
    line = "\\pard A short paragraph of text.\\par\n"
    out.write(line * (n // len(line)))
elif kind == "rows":
    out.write("\\trowd\\cellx3000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row\n" * n)
elif kind == "cells":
    out.write("\\trowd" + "".join("\\cellx%d" % (20 * (i + 1)) for i in range(n)))
    out.write("\\pard\\intbl" + " c\\cell" * n + "\\row\n")
elif kind == "footnotes":  # ten to a paragraph
    note = " Text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} A note.}"
    out.write(("\\pard" + note * 10 + "\\par\n") * (n // 10))
elif kind == "word":  # one word of n bytes
    out.write("\\pard " + "x" * n + "\\par\n")
elif kind == "nesting":  # a cell holding a table holding a table ... n deep
    for depth in range(n, 1, -1):
        out.write("\\pard\\intbl\\itap%d d%d\\nestcell{\\*\\nesttableprops\\trowd\\cellx9000"
                  "\\nestrow}\n" % (depth, depth))
    out.write("\\pard\\intbl\\itap1 d1\\cell\\trowd\\cellx9000\\row\\pard\\par\n")
out.write("}\n")
EOF
}

sizes() {
  case $1 in
    tabs) echo "1000 2000 5000" ;;
    paragraphs) echo "1000000 2000000 4000000" ;;
    rows) echo "5000 10000 20000" ;;
    cells) echo "500 1000 2000" ;;
    footnotes) echo "5000 10000 20000" ;;
    word) echo "500000 1000000 2000000" ;;
    nesting) echo "250 500 1000" ;;
  esac
}

printf '%-11s %9s %9s %9s %8s  %s\n' series n seconds peak_MB exponent status
for kind in $cases; do
  previous_n="" previous_s=""
  for n in $(sizes "$kind"); do
    document=$work/$kind-$n.rtf
    generate "$kind" "$n" >"$document"
    /usr/bin/time -f '%e %M' -o "$work/time" timeout "$limit" \
      "$printer" --output "$work/out.pdf" "$document" >/dev/null 2>"$work/stderr"
    status=$?
    read -r seconds kilobytes < <(tail -n 1 "$work/time")
    outcome=ok
    [ $status -eq 124 ] && outcome="timed out after ${limit} s"
    [ $status -ne 0 ] && [ $status -ne 124 ] && outcome="failed ($status): $(head -c 200 "$work/stderr")"
    exponent="-"
    if [ -n "$previous_s" ] && [ $status -eq 0 ]; then
      exponent=$(python3 -c "import math,sys; a,b,c,d=map(float,sys.argv[1:]);
print('%.2f' % (math.log(max(d,0.01)/max(b,0.01))/math.log(c/a)))" "$previous_n" "$previous_s" "$n" "$seconds")
    fi
    printf '%-11s %9s %9s %9s %8s  %s\n' "$kind" "$n" "$seconds" $((kilobytes / 1024)) "$exponent" "$outcome"
    [ $status -eq 124 ] && break
    previous_n=$n previous_s=$seconds
  done
done

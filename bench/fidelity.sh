#!/usr/bin/env bash
# Prints every corpus document with rtf-print and scores the PDFs against the reference
# word processor's text and page counts, and against how its pages look (ink in the same
# places, page by page).
#
#   bench/fidelity.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR defaults to build/bench (configured as Release when missing); OUT_DIR to a fresh
# temporary folder. VELLUMOR_CORPUS_DIR, FIDELITY_TOOL and VISUAL_TOOL override where the corpus
# and the scoring tools are. Crashes and time-outs (10 s a document) are listed, then the tool's summary.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
out=${2:-$(mktemp -d /tmp/vellumor-fidelity.XXXXXX)}
corpus=${VELLUMOR_CORPUS_DIR:-$root/../shared/corpus}
tool=${FIDELITY_TOOL:-$root/../shared/tools/fidelity}
visual=${VISUAL_TOOL:-$root/../shared/tools/visual}
limit=${FIDELITY_TIMEOUT:-10}

if [ ! -d "$corpus" ] || [ ! -x "$tool" ]; then
  echo "fidelity: corpus ($corpus) or tool ($tool) missing" >&2
  exit 2
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 2
fi
cmake --build "$build" --target rtf-print -j2 >/dev/null || { echo "fidelity: build failed" >&2; exit 2; }
printer="$build/bin/rtf-print"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

mkdir -p "$out"
: >"$out/stderr.log"
crashed=() timedout=() failed=()
count=0
for doc in "$corpus"/*.rtf; do
  name=$(basename "$doc" .rtf)
  count=$((count + 1))
  echo "== $name" >>"$out/stderr.log"
  timeout -k 2 "$limit" "$printer" --output "$out/$name.pdf" "$doc" >/dev/null 2>>"$out/stderr.log"
  rc=$?
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    timedout+=("$name")
  elif [ $rc -gt 128 ]; then
    crashed+=("$name (signal $((rc - 128)))")
  elif [ $rc -ne 0 ]; then
    failed+=("$name (exit $rc)")
  fi
done

echo "documents=$count crashes=${#crashed[@]} timeouts=${#timedout[@]} failures=${#failed[@]}"
for d in "${crashed[@]}"; do echo "  crash:   $d"; done
for d in "${timedout[@]}"; do echo "  timeout: $d"; done
for d in "${failed[@]}"; do echo "  failed:  $d"; done

"$tool" "$corpus/reference" "$out" --json "$out/fidelity.json" >"$out/fidelity.txt"
rc=$?
echo "PDFs and per-document scores: $out (fidelity.txt, visual.txt, stderr.log)"
tail -n 1 "$out/fidelity.txt"
if [ -x "$visual" ] && [ -d "$corpus/reference/pdf" ]; then
  "$visual" "$corpus/reference/pdf" "$out" --json "$out/visual.json" >"$out/visual.txt" 2>&1 ||
    echo "fidelity: the look comparison failed (see $out/visual.txt)" >&2
  tail -n 1 "$out/visual.txt"
else
  echo "fidelity: no look comparison ($visual or $corpus/reference/pdf missing)" >&2
fi
exit $rc

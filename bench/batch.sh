#!/usr/bin/env bash
# The corpus converted in one `rtf-print --output-dir` call against one `rtf-print --output` call
# per document, wall time and processor time, the median of BATCH_RUNS (default 3) alternating
# runs of each.
#
#   bench/batch.sh [BUILD_DIR]       (BUILD_DIR defaults to build/release)
#
# Target: the one call takes under a quarter of the wall time of the single calls.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
corpus=${VELLUMOR_CORPUS_DIR:-$root/../shared/corpus}
runs=${BATCH_RUNS:-3}
rtf_print=$build/bin/rtf-print
[ -x "$rtf_print" ] || { echo "batch: build rtf-print first ($rtf_print)" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen
documents=("$corpus"/*.rtf)
work=$(mktemp -d /tmp/vellumor-batch.XXXXXX)
trap 'rm -rf "$work"' EXIT

singles() {
  for document in "${documents[@]}"; do
    "$rtf_print" --output "$work/single.pdf" "$document"
  done
}
batch() { "$rtf_print" --output-dir "$work" "${documents[@]}"; }
export -f singles batch
export rtf_print work

# "<wall> <processor>" seconds of singles or batch, every process it waited for included.
run() {
  /usr/bin/time -f "%e %U %S" -o "$work/time" bash -c "documents=(\"\$@\"); $1" _ \
    "${documents[@]}" >/dev/null 2>&1 || true
  awk '{printf "%s %.2f\n", $1, $2 + $3}' "$work/time"
}

single_walls=() single_cpus=() batch_walls=() batch_cpus=()
for _ in $(seq "$runs"); do
  read -r wall cpu < <(run singles); single_walls+=("$wall"); single_cpus+=("$cpu")
  read -r wall cpu < <(run batch); batch_walls+=("$wall"); batch_cpus+=("$cpu")
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
sw=$(median "${single_walls[@]}") sc=$(median "${single_cpus[@]}")
bw=$(median "${batch_walls[@]}") bc=$(median "${batch_cpus[@]}")
echo "documents: ${#documents[@]}, processors: $(nproc), load before: $(cut -d' ' -f1 /proc/loadavg)"
echo "one call per document: wall ${sw} s, processor ${sc} s"
echo "one call for all:      wall ${bw} s, processor ${bc} s"
python3 -c "print(f'one call takes {${bw}/${sw}:.2f} of the wall time (target under 0.25), {${bc}/${sc}:.2f} of the processor time')"

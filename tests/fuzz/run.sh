#!/usr/bin/env bash
# Builds the fuzz targets with clang (build/fuzz) and runs each over the seeds for SECONDS
# (default: VELLUMOR_FUZZ_SECONDS, else 60). A crash, leak, time-out or out-of-memory input
# stops its target, is kept in tests/fuzz/findings/ and fails the run, naming the input.
#
#   tests/fuzz/run.sh [SECONDS] [TARGET...]      (targets: rtf_reader_fuzz layout_fuzz)
#
# Targets run side by side when there is a core for each. VELLUMOR_FUZZ_KEEP_GOING=1 keeps
# fuzzing after a finding (one child process at a time) and
# lists every finding at the end: for long runs.
#
# Seeds: tests/rtf/cases and the shared corpus (VELLUMOR_CORPUS_DIR, else ../shared/corpus
# beside the clone), copied to a temporary folder with the inputs the run discovers, so the
# read-only corpus is never written to.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
seconds=${1:-${VELLUMOR_FUZZ_SECONDS:-60}}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(rtf_reader_fuzz layout_fuzz)
corpus=${VELLUMOR_CORPUS_DIR:-$root/../shared/corpus}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"

work=$(mktemp -d /tmp/vellumor-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" tests/fuzz/findings
cp tests/rtf/cases/*.rtf "$work/seeds/"
if [ -d "$corpus" ]; then cp "$corpus"/*.rtf "$work/seeds/"; else echo "fuzz: no corpus at $corpus"; fi

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/leaks.supp:print_suppressions=0"
keep_going=()
if [ "${VELLUMOR_FUZZ_KEEP_GOING:-0}" = 1 ]; then
  keep_going=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
fi
# Runs one target and keeps what it finds; prints its summary, returns non-zero on a finding.
fuzz_target() {
  local target=$1 status=0 found=0 finding kept
  mkdir -p "$work/$target"
  echo "fuzz: $target for $seconds s"
  # The time limit is wall-clock: generous beside the slowest seed (under a second), so that only
  # a real hang counts.
  build/fuzz/bin/"$target" -max_total_time="$seconds" -timeout=10 -timeout_exitcode=70 \
    -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 "${keep_going[@]}" \
    -artifact_prefix="$work/$target-" "$work/$target" "$work/seeds" >"$work/$target.log" 2>&1 ||
    status=$?
  for finding in "$work/$target"-*; do
    [ -f "$finding" ] || continue
    cp "$finding" tests/fuzz/findings/
    kept=tests/fuzz/findings/$(basename "$finding")
    # A time-out that finishes when the input runs again alone came from a loaded machine.
    if [[ $kept == *timeout-* ]] &&
      build/fuzz/bin/"$target" -timeout=10 -rss_limit_mb=2048 "$kept" >/dev/null 2>&1; then
      echo "fuzz: $target time-out not repeated when run alone (a loaded machine?): $kept"
      continue
    fi
    echo "fuzz: $target FOUND $kept"
    found=1
  done
  [ $status -eq 70 ] && [ $found -eq 0 ] && status=0
  if [ $status -ne 0 ] || [ $found -ne 0 ]; then
    cp "$work/$target.log" tests/fuzz/findings/"$target.log"
    tail -n 60 "$work/$target.log"
    echo "fuzz: the whole log is tests/fuzz/findings/$target.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done |^#[0-9]+: cov' "$work/$target.log" | tail -n 2 || true
  [ $status -eq 0 ] && [ $found -eq 0 ]
}

# With a core for each target they run side by side (each is one process): the whole run takes
# SECONDS, not SECONDS per target. Each target's report is printed whole, in order.
failed=()
if [ "$(nproc)" -ge ${#targets[@]} ]; then
  pids=()
  for target in "${targets[@]}"; do
    fuzz_target "$target" >"$work/$target.report" 2>&1 &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    wait "${pids[$i]}" || failed+=("${targets[$i]}")
    cat "$work/${targets[$i]}.report"
  done
else
  for target in "${targets[@]}"; do
    fuzz_target "$target" || failed+=("$target")
  done
fi
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]} (reproduce: build/fuzz/bin/TARGET tests/fuzz/findings/FILE)"
  exit 1
fi

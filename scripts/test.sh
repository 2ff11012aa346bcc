#!/usr/bin/env bash
# Installs what is missing, builds Vellumor and runs every test, then runs the tests that need no
# window again under AddressSanitizer and UndefinedBehaviorSanitizer (about five more minutes on
# two cores; VELLUMOR_SANITIZE=0 skips that pass), and last fuzzes the reader and the layout for
# a minute (side by side on two cores; VELLUMOR_FUZZ_SECONDS sets the time, 0 skips it; see
# tests/fuzz/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --preset default -j "$jobs"

if [ "${VELLUMOR_SANITIZE:-1}" != "0" ]; then
  cmake --preset sanitize >/dev/null
  cmake --build --preset sanitize -j "$jobs" --target logic_tests
  ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen \
    ctest --preset sanitize -j "$jobs" -L logic
fi

fuzz_seconds=${VELLUMOR_FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" != "0" ]; then
  tests/fuzz/run.sh "$fuzz_seconds"
fi

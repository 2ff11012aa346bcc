#!/usr/bin/env bash
# Installs what is missing, builds Vellumor and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Vellumor needs a display; none is set. Start it under one, for example: xvfb-run -a scripts/run.sh" >&2
  exit 1
fi

bin=build/release/bin
# Registers the stand-in word processor and the virtual PDF printer for this user.
"$bin/vellumor-platform" install
exec "$bin/vellumor"

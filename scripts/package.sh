#!/usr/bin/env bash
# Installs what is missing, builds Vellumor and makes its Debian package in build/package/.
# Install it with: apt install ./build/package/vellumor_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vellumor rtf-print brindlecove-pdf-writer \
  vellumor-platform vellumor_assets vellumor_manual_pages
rm -f build/package/vellumor_*.deb
cpack --config build/release/CPackConfig.cmake -B build/package
ls build/package/vellumor_*.deb

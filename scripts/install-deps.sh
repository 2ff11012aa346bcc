#!/usr/bin/env bash
# Installs the Debian 12 packages Vellumor needs to build, run and test, when they are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev libgl-dev
  libgtest-dev googletest
  libwmf-dev libemf2svg-dev
  poppler-utils python3 python3-numpy python3-pil
  xvfb xauth
  # The Debian package: its dependencies, and the checks of its desktop entry and metadata.
  dpkg-dev desktop-file-utils appstream
)
# What the program needs at run time (the package depends on the same list).
while read -r package; do
  case "$package" in '' | '#'*) ;; *) packages+=("$package") ;; esac
done <"$(dirname "$0")/../packaging/runtime-packages.txt"
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# The Debian package as a user gets it: built from this build tree, unpacked (not installed), its
# layout, desktop entry and metadata checked, and its programs run from the unpacked tree through
# the links in usr/bin (so each finds its program folder through the link).
# Usage: package-test.sh <build dir> <corpus dir>
set -euo pipefail
build=$1
corpus=$2
work=$(mktemp -d)
trap 'kill "${window:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
deb=$(echo "$work"/package/vellumor_*_*.deb)
[ -f "$deb" ] || fail "no vellumor_<version>_<arch>.deb in $work/package"
[ "$(dpkg-deb -f "$deb" Package)" = vellumor ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 fonts-crosextra-carlito fonts-liberation; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
id=com.example.Vellumor
for program in vellumor rtf-print; do
  [ "$(readlink "$usr/bin/$program")" = "../lib/vellumor/$program" ] ||
    fail "usr/bin/$program is not a link to ../lib/vellumor/$program"
done
for file in lib/vellumor/vellumor lib/vellumor/rtf-print lib/vellumor/brindlecove-pdf-writer \
  lib/vellumor/vellumor-platform lib/vellumor/HAND-M.CUR lib/vellumor/x/o.cjs \
  lib/vellumor/Splash/vellumor-splash.png "lib/vellumor/Samples/Business Letter.rtf" \
  lib/vellumor/icons/vellumor-48.png share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/128x128/apps/$id.png \
  share/icons/hicolor/256x256/apps/$id.png share/man/man1/rtf-print.1.gz \
  share/man/man1/vellumor.1.gz share/doc/vellumor/copyright; do
  [ -s "$usr/$file" ] || fail "missing usr/$file"
done
# Only what runs or is shown: the scripts that draw the pictures stay in the source tree.
stray=$(find "$root" -name '*.sh' -o -name '*.py' -o -name '*.desktop' -path '*/lib/*')
[ -z "$stray" ] || fail "installed but never used: $stray"

desktop-file-validate "$usr/share/applications/$id.desktop" >"$work/desktop.log" 2>&1 ||
  { cat "$work/desktop.log" >&2; fail "desktop entry"; }
grep -qx 'Exec=vellumor %F' "$usr/share/applications/$id.desktop" || fail "Exec line"
grep -qx 'MimeType=application/rtf;text/rtf;' "$usr/share/applications/$id.desktop" ||
  fail "MimeType line"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log" >&2; fail "AppStream metadata"; }

# The programs from the unpacked tree, in a home of their own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config VELLUMOR_PLATFORM_ROOT=$work/platform
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
[ "$("$usr/bin/vellumor" --version)" = "vellumor $(dpkg-deb -f "$deb" Version)" ] ||
  fail "vellumor --version"
document=$corpus/pandoc_formatting.rtf
mkdir "$work/out"
converted=$("$usr/bin/rtf-print" --output-dir "$work/out" "$document" 2>/dev/null) ||
  fail "rtf-print --output-dir: $converted"
[ "$converted" = "ok $document -> $work/out/pandoc_formatting.pdf" ] || fail "rtf-print said $converted"
[ "$(head -c 5 "$work/out/pandoc_formatting.pdf")" = "%PDF-" ] || fail "rtf-print wrote no PDF"

# The first start registers the unpacked copy's print program and printer.
"$usr/bin/vellumor" >"$work/window.log" 2>&1 &
window=$!
platform=$usr/lib/vellumor/vellumor-platform
for _ in $(seq 200); do
  "$platform" printers default >/dev/null 2>&1 && break
  sleep 0.05
done
kill "$window"
server=$("$platform" reg query 'HKCR\Wordpad.Document.1\Protocol\StdFileEditing\Server') ||
  { cat "$work/window.log" >&2; fail "the first start registered no print program"; }
[ "$server" = "$(realpath "$usr/lib/vellumor/rtf-print")" ] ||
  fail "registered print program $server, not the unpacked one"
# ... and printing through that registration gives the PDF where the handshake says.
"$platform" reg set 'HKCU\Software\Brindlecove PDF Writer' OutputFile "$work/printed.pdf"
"$platform" reg set 'HKCU\Software\Brindlecove PDF Writer' BypassSaveAs 1
"$server" /p "$document" || fail "rtf-print /p through the registered printer"
[ "$(head -c 5 "$work/printed.pdf")" = "%PDF-" ] || fail "the printer wrote no PDF"
echo "package test: 1 passed, 0 failed"

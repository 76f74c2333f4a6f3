#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the tree a desktop
# relies on.
set -euo pipefail
build=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ -e "$prefix/$1" ] || fail "missing $1"; }

expect bin/quoralix
[ -x "$prefix/bin/quoralix" ] || fail "bin/quoralix is not executable"
expect share/applications/cz.quoralix.Quoralix.desktop
expect share/icons/hicolor/scalable/apps/cz.quoralix.Quoralix.svg
expect share/metainfo/cz.quoralix.Quoralix.metainfo.xml
expect share/doc/quoralix/čtimě.rtf
expect share/doc/quoralix/copyright
expect share/doc/quoralix/changelog.gz
expect share/man/man1/quoralix.1.gz
expect share/man/cs/man1/quoralix.1.gz
# The installed guide is the one built beside the program.
cmp -s "$prefix/share/doc/quoralix/čtimě.rtf" "$build/čtimě.rtf" || fail "installed guide differs from the built one"
# The printing module, in the folder the program was built to look in.
module=$(find "$prefix" -name libquoralix_print.so)
[ "$(wc -l <<<"$module")" -eq 1 ] && [ -f "$module" ] || fail "the printing module is not installed once: $module"
module_dir=$(realpath --relative-to="$prefix/bin" "$(dirname "$module")")
# (grep reads to the end: quitting early would fail strings, and so the pipe)
strings -el "$prefix/bin/quoralix" | grep -x "$module_dir/" >/dev/null \
  || fail "the program does not look for its printing module in $module_dir"
# The program loads only the very module it was built with, known by its
# SHA-256: installing must not change a byte of it.
digest=$(sha256sum "$module" | cut -d' ' -f1)
strings "$prefix/bin/quoralix" | grep -F "$digest" >/dev/null \
  || fail "the program would refuse the installed printing module (SHA-256 $digest)"

desktop=$prefix/share/applications/cz.quoralix.Quoralix.desktop
# Log files are addressed by bare name: started from the menu they must land
# in the home folder, so the entry may not choose another working directory.
if grep -q '^Path=' "$desktop"; then fail "the menu entry sets a working directory"; fi
grep -q '^Exec=quoralix$' "$desktop" || fail "unexpected Exec line"
grep -q '^Icon=cz.quoralix.Quoralix$' "$desktop" || fail "the icon name does not match the installed icon"
grep -q '^Comment=.*tělesné' "$desktop" || fail "the menu entry has no Czech comment"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop"
else
  echo "desktop-file-validate not installed; skipped"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic --explain "$prefix/share/metainfo/cz.quoralix.Quoralix.metainfo.xml" \
    || appstreamcli validate --no-net "$prefix/share/metainfo/cz.quoralix.Quoralix.metainfo.xml"
else
  echo "appstreamcli not installed; skipped"
fi
# The installed icon is the one the program shows.
cmp -s "$prefix/share/icons/hicolor/scalable/apps/cz.quoralix.Quoralix.svg" "$source_dir/resources/quoralix.svg" \
  || fail "installed icon differs from the program's"
echo "install tree OK"

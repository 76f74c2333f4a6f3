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
# The printing module, in the library folder the program was built to look in.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
expect "${libdir:-lib}/quoralix/libquoralix_print.so"
module_dir=$(realpath --relative-to="$prefix/bin" "$prefix/${libdir:-lib}/quoralix")
strings -el "$prefix/bin/quoralix" | grep -qx "$module_dir/" \
  || fail "the program does not look for its printing module in $module_dir"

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

#!/usr/bin/env bash
# Builds the .deb from the build tree and checks its contents and control
# data, and runs Debian's own checks (lintian) on it where lintian is
# installed.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/quoralix_*.deb)
[ -f "$deb" ] || fail "no package built"

# The files are checked in the unpacked tree: a listing escapes the
# non-ASCII letters of the guide's name, depending on the locale.
root=$out/root
dpkg-deb -x "$deb" "$root"
module=$(find "$root/usr/lib" -path "*/quoralix/libquoralix_print.so")
[ -n "$module" ] || { find "$root" -type f >&2; fail "the printing module is not in the package"; }
# The program loads only the very module it was built with, known by its
# SHA-256: packaging (which strips what it installs) must not change it.
cmp -s "$module" "$build/libquoralix_print.so" || fail "the packaged printing module is not the one built"
digest=$(sha256sum "$module" | cut -d' ' -f1)
strings "$root/usr/bin/quoralix" | grep -F "$digest" >/dev/null \
  || fail "the packaged program would refuse the packaged printing module (SHA-256 $digest)"
for f in usr/bin/quoralix \
         usr/share/applications/cz.quoralix.Quoralix.desktop \
         usr/share/icons/hicolor/scalable/apps/cz.quoralix.Quoralix.svg \
         usr/share/metainfo/cz.quoralix.Quoralix.metainfo.xml \
         usr/share/doc/quoralix/čtimě.rtf \
         usr/share/doc/quoralix/copyright \
         usr/share/doc/quoralix/changelog.gz \
         usr/share/man/man1/quoralix.1.gz \
         usr/share/man/cs/man1/quoralix.1.gz; do
  [ -f "$root/$f" ] || { find "$root" -type f >&2; fail "$f not in the package"; }
done
cmp -s "$root/usr/share/doc/quoralix/čtimě.rtf" "$build/čtimě.rtf" || fail "the packaged guide is not the built one"
# Nothing outside /usr: the package must not scatter files.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
outside=$(grep -v -e '^\./usr' -e '^\./$' <<<"$contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqt6printsupport6 fonts-liberation; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
# The program reads no SVG at run time: its pictures are PNG made at build time.
if grep -q "svg" <<<"$depends"; then fail "Depends names an SVG library: $depends"; fi
if readelf -d "$root/usr/bin/quoralix" | grep NEEDED | grep -qi svg; then
  fail "the program links an SVG library: $(readelf -d "$root/usr/bin/quoralix" | grep NEEDED)"
fi
grep -q qt6-translations-l10n <<<"$(dpkg-deb -f "$deb" Recommends)" || fail "Recommends lacks qt6-translations-l10n"
[ "$(dpkg-deb -f "$deb" Package)" = quoralix ] || fail "package name"
version=$(dpkg-deb -f "$deb" Version)
[ "$version" = 0.10.1.1 ] || fail "version $version"
# The changelog's latest entry is this version.
head -n1 < <(gzip -dc "$root/usr/share/doc/quoralix/changelog.gz") | grep -q "^quoralix ($version) " \
  || fail "the changelog does not start with version $version"

if command -v lintian >/dev/null; then
  # Errors and warnings alike fail; none is kept.
  status=0
  report=$(lintian --fail-on error,warning "$deb" 2>&1) || status=$?
  grep -v 'running with root privileges' <<<"$report" || true
  [ "$status" -eq 0 ] || fail "lintian finds errors or warnings in the package"
else
  echo "lintian not installed; skipped"
fi
echo "package OK: $(basename "$deb")"

#!/usr/bin/env bash
# Builds the .deb from the build tree and checks its contents and control data.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/quoralix_*.deb)
[ -f "$deb" ] || { echo "FAIL: no package built" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/quoralix \
         ./usr/share/applications/cz.quoralix.Quoralix.desktop \
         ./usr/share/icons/hicolor/scalable/apps/cz.quoralix.Quoralix.svg \
         ./usr/share/metainfo/cz.quoralix.Quoralix.metainfo.xml; do
  grep -qx "$f" <<<"$contents" || { echo "FAIL: $f not in the package" >&2; echo "$contents" >&2; exit 1; }
done
# Nothing outside /usr: the package must not scatter files.
if grep -v '^\./usr' <<<"$contents" | grep -v '^\./$' | grep -q .; then
  echo "FAIL: files outside /usr:" >&2; grep -v '^\./usr' <<<"$contents" >&2; exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 fonts-liberation; do
  grep -q "$d" <<<"$depends" || { echo "FAIL: Depends lacks $d: $depends" >&2; exit 1; }
done
# The program reads no SVG at run time: its pictures are PNG made at build time.
if grep -q "svg" <<<"$depends"; then
  echo "FAIL: Depends names an SVG library: $depends" >&2; exit 1
fi
unpacked="$out/root"
dpkg-deb -x "$deb" "$unpacked"
if readelf -d "$unpacked/usr/bin/quoralix" | grep NEEDED | grep -qi svg; then
  echo "FAIL: the program links an SVG library:" >&2; readelf -d "$unpacked/usr/bin/quoralix" | grep NEEDED >&2; exit 1
fi
[ "$(dpkg-deb -f "$deb" Package)" = quoralix ] || { echo "FAIL: package name" >&2; exit 1; }
[ "$(dpkg-deb -f "$deb" Version)" = 0.10.1.1 ] || { echo "FAIL: version $(dpkg-deb -f "$deb" Version)" >&2; exit 1; }
echo "package OK: $(basename "$deb")"

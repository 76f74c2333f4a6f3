#!/usr/bin/env bash
# Installs what building, running and testing Quoralix needs on Debian 12,
# and only what is missing, so that a second run needs no network.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-svg-dev                 # drawing the SVG icon to PNG when building
  fonts-liberation            # the dialog font the window layouts are measured with
  locales                     # the Czech locale the tests read
  qt6-translations-l10n       # the toolkit's own texts (colour dialog, edit menus) in Czech
  desktop-file-utils appstream dpkg-dev  # checking the menu entry, metadata and .deb
  lintian                     # Debian's own checks of the .deb
  poppler-utils               # pdftotext, pdfinfo, pdffonts: reading back the PDFs the tests write
  weston qt6-wayland          # a headless Wayland compositor and the toolkit's Wayland platform, for the Wayland test
  # the screen-reader test: a session bus, the accessibility bus, an X server
  # for the toolkit's bridge to it, and the client library a screen reader uses
  dbus at-spi2-core xvfb python3-pyatspi
  python3                     # its csv module reads back the CSV export in the tests, as a spreadsheet would
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Czech locale, so that the program can be tried the way its users run it.
if ! locale -a 2>/dev/null | grep -qi '^cs_CZ\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    as_root sed -i 's/^# *\(cs_CZ.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^cs_CZ.UTF-8 UTF-8' /etc/locale.gen || echo 'cs_CZ.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
  fi
fi

#!/usr/bin/env bash
# Installs what is missing and runs scripts/colour-vision.py, e.g.
#   ./scripts/colour-vision.sh image docs/vyvoj-bmi.png deuteranopia.png
#   ./scripts/colour-vision.sh colours CDE2F6 DDF2DA FFF3B0 F5B27C D4ABD9
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh python3 imagemagick >/dev/null
exec /usr/bin/python3 scripts/colour-vision.py "$@"

#!/usr/bin/env bash
# Installs what is missing, builds Quoralix and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORALIX_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target quoralix
exec ./build/release/quoralix "$@"

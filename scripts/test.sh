#!/usr/bin/env bash
# Installs what is missing, builds Quoralix with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUORALIX_SANITIZE=ON -DQUORALIX_WERROR=ON -DQUORALIX_BUILD_TESTS=ON >/dev/null
cmake --build build/sanitize
cd build/sanitize
ctest --output-on-failure -j "$(nproc)"

#!/usr/bin/env bash
# Installs what is missing, builds Quoralix with AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors, and runs every test; then
# builds Quoralix as users get it, in Release, and checks its install tree
# and its package (lintian included).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DQUORALIX_SANITIZE=ON -DQUORALIX_WERROR=ON -DQUORALIX_BUILD_TESTS=ON >/dev/null
cmake --build build/sanitize
(cd build/sanitize && ctest --output-on-failure -j "$(nproc)")

# The package people install comes from a Release build, which links
# otherwise than the sanitized one (only there does the linker leave out
# libraries nothing seems to use), so that package is checked too. A tree of
# its own, with the compiler cache where there is one, so that later runs
# rebuild little.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/release-check -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORALIX_WERROR=ON -DQUORALIX_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build build/release-check
bash packaging/check-install.sh "$PWD/build/release-check" "$PWD"
bash packaging/check-deb.sh "$PWD/build/release-check"

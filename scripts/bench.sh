#!/usr/bin/env bash
# Installs what is missing, builds Quoralix and its benchmarks in Release and
# prints the table of measured ratios. Arguments go to run_benchmarks.py
# (e.g. --runs 7, --platforms offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh libbenchmark-dev xvfb python3
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORALIX_BUILD_BENCHMARKS=ON -DQUORALIX_BUILD_TESTS=OFF -DQUORALIX_WERROR=ON >/dev/null
cmake --build build/bench --target startup_quoralix startup_bare startup_bare_text bench_core bench_storage bench_ui
exec python3 bench/run_benchmarks.py build/bench "$@"

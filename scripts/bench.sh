#!/usr/bin/env bash
# Installs what is missing, builds Quoralix and its benchmarks in Release and
# prints the table of measured ratios. Arguments go to run_benchmarks.py
# (e.g. --runs 7, --platforms offscreen, --no-peers).
set -euo pipefail
cd "$(dirname "$0")/.."
# Xvfb and python3-xlib for the start-up rows under X; speedcrunch and
# galculator are the peers the program is measured against.
./scripts/deps.sh libbenchmark-dev xvfb python3 python3-xlib speedcrunch galculator
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUORALIX_BUILD_BENCHMARKS=ON -DQUORALIX_BUILD_TESTS=OFF -DQUORALIX_WERROR=ON >/dev/null
cmake --build build/bench --target quoralix startup_quoralix startup_bare startup_bare_text \
  bench_core bench_storage bench_ui viewer_memory watched_quoralix
# Debian's python3, which has python3-xlib, whatever else comes first on PATH.
exec /usr/bin/python3 bench/run_benchmarks.py build/bench "$@"

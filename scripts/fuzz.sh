#!/usr/bin/env bash
# Fuzzes with clang's libFuzzer, each target for a bounded time:
#
#   ./scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# Targets: fuzz_parse_number fuzz_ini fuzz_readlogfile fuzz_readhistory
# fuzz_importcsv (all by default). The corpora in fuzz/corpus seed the run
# and are never written to; new inputs go to build/fuzz/found/<target>,
# failing ones to build/fuzz/crashes/<target>.
# A failing input, once its bug is fixed, belongs in fuzz/corpus/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: $0 [seconds per target] [target ...]" >&2
  exit 2
fi
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_parse_number fuzz_ini fuzz_readlogfile fuzz_readhistory fuzz_importcsv)
fi

./scripts/deps.sh clang libclang-rt-14-dev
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUORALIX_FUZZ=ON -DQUORALIX_SANITIZE=ON -DQUORALIX_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz --target "${targets[@]}"

# Every settings write syncs the file to disk; on a RAM disk that costs
# nothing, so the fuzzer tries far more inputs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
for target in "${targets[@]}"; do
  found="build/fuzz/found/$target"
  crashes="build/fuzz/crashes/$target"
  mkdir -p "$found" "$crashes"
  dictionary=()
  if [ -f "fuzz/$target.dict" ]; then
    dictionary=(-dict="fuzz/$target.dict")
  fi
  echo "== $target: $seconds s"
  if ! "./build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      "${dictionary[@]}" -artifact_prefix="$crashes/" "$found" "fuzz/corpus/$target"; then
    echo "== $target failed; the input is in $crashes" >&2
    status=1
  fi
done
exit $status

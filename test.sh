#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds Kestrune and runs every test.
#   ./test.sh          normal build in build/
#   ./test.sh asan     Debug build with AddressSanitizer and UBSan in build-asan/
#   ./test.sh fuzz     clang build of the fuzz targets in build-fuzz/, each run for a bounded time
set -euo pipefail
cd "$(dirname "$0")"
mode="${1:-normal}"

extra=()
[ "$mode" = fuzz ] && extra+=(clang libclang-rt-14-dev)
./tools/install-packages.sh "${extra[@]}"

jobs=$(nproc)
# Warnings are errors wherever this script builds; KESTRUNE_WERROR=OFF builds anyway.
common=(-DKESTRUNE_WERROR="${KESTRUNE_WERROR:-ON}")
command -v ccache >/dev/null && common+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
case "$mode" in
  normal)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${common[@]}" >/dev/null
    cmake --build build -j "$jobs"
    ctest --test-dir build --output-on-failure -j "$jobs"
    ;;
  asan)
    cmake -S . -B build-asan "${common[@]}" -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_SANITIZE=ON -DKESTRUNE_BUILD_BENCH=OFF >/dev/null
    cmake --build build-asan -j "$jobs"
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
    ;;
  fuzz)
    CC=clang CXX=clang++ cmake -S . -B build-fuzz "${common[@]}" -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_BUILD_FUZZERS=ON \
      -DKESTRUNE_BUILD_TESTS=OFF -DKESTRUNE_BUILD_BENCH=OFF >/dev/null
    cmake --build build-fuzz -j "$jobs"
    seconds="${KESTRUNE_FUZZ_SECONDS:-30}"
    shopt -s nullglob
    for fuzzer in build-fuzz/tests/fuzz/fuzz_*; do
      [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
      name=$(basename "$fuzzer")
      corpus="build-fuzz/corpus/$name"
      mkdir -p "$corpus"
      seeds="tests/fuzz/seeds/${name#fuzz_}"
      echo "Fuzzing $name for ${seconds}s"
      "$fuzzer" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) > "build-fuzz/$name.log" 2>&1 \
        || { tail -n 60 "build-fuzz/$name.log"; echo "$name found a failure"; exit 1; }
      tail -n 1 "build-fuzz/$name.log"
    done
    ;;
  *)
    echo "usage: $0 [normal|asan|fuzz]" >&2
    exit 2
    ;;
esac

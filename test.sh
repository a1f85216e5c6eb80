#!/usr/bin/env bash
# Sets up the machine, builds the sanitized test build and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
jobs=$(nproc)

# Release build: the programs and the benchmarks (benchmarks never run sanitized).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGT_BUILD_TESTS=OFF
cmake --build build -j"$jobs"

# Test build with AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGT_SANITIZE=ON
cmake --build build-test -j"$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j"$jobs"

# Benchmarks: built in the release build, smoke-run only (speed is read, not asserted).
shopt -s nullglob
for b in build/bench/*/*_bench; do
  echo "Smoke run: $b"
  "$b" --benchmark_min_time=0.01 --benchmark_filter=. >/dev/null
done

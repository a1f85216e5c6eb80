#!/usr/bin/env bash
# Sets up the machine, builds the sanitized test build and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
jobs=$(nproc)

# Release build: the programs and the benchmarks (benchmarks never run sanitized).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DGT_BUILD_TESTS=OFF
cmake --build build -j"$jobs"

# Benchmarks: smoke-run only (speed is read from their own runs, never asserted).
shopt -s nullglob
smoke_log=$(mktemp)
for b in build/bench/*/*_bench; do
  echo "Smoke run: $b"
  if ! QT_QPA_PLATFORM=offscreen "$b" --benchmark_min_time=0.01 >"$smoke_log" 2>&1; then
    cat "$smoke_log"
    exit 1
  fi
done
rm -f "$smoke_log"

# Test build with AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGT_SANITIZE=ON
cmake --build build-test -j"$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure -j"$jobs"

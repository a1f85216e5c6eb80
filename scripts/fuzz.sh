#!/usr/bin/env bash
# Fuzzes the file readers with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own build folder.
# Usage: scripts/fuzz.sh MINUTES [TARGET]...
#   MINUTES  fuzzing time per target
#   TARGET   e.g. ostra_png or tessel_load (tests/fuzz/<TARGET>.cpp); all of them when none is given
# Each target starts from its seed corpus tests/fuzz/corpus/<TARGET>/ (never written
# to); inputs it finds go to build-fuzz/corpus/<TARGET>/, crashing, leaking, slow or
# memory-hungry inputs to build-fuzz/findings/<TARGET>/ (left from earlier runs too,
# so move them away once looked at). Needs clang; the test build does not.
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (build jobs, default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]] || [ "$1" -eq 0 ]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
minutes=$1; shift
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: install clang to fuzz (the test build does not need it)" >&2
  exit 2
fi

build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/ostra_*.cpp tests/fuzz/tessel_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
for target in "${targets[@]}"; do
  if [ ! -f "tests/fuzz/$target.cpp" ]; then
    echo "unknown target: $target" >&2
    exit 2
  fi
done

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Asserts stay on; -O1 runs several times as many inputs a second as -O0.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGT_FUZZ=ON -DGT_BUILD_TESTS=OFF -DGT_BUILD_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-4}" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
for target in "${targets[@]}"; do
  found="$build/findings/$target"
  mkdir -p "$build/corpus/$target" "$found"
  echo "== $target: $minutes min"
  # Fork mode keeps fuzzing past a finding for the whole time, saving each one. One
  # input may take 10 s, one allocation 1100 MB (the 1 GiB picture cap and its
  # headers), the process 2 GB: a slower or larger read is a finding.
  status=0
  "$build/tests/fuzz/fuzz_$target" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
    -max_total_time=$((minutes * 60)) -timeout=10 -malloc_limit_mb=1100 -rss_limit_mb=2048 \
    -artifact_prefix="$found/" "$build/corpus/$target" "tests/fuzz/corpus/$target" \
    >"$build/$target.log" 2>&1 || status=$?
  findings=$(find "$found" -type f | wc -l)
  echo "   $findings finding(s) in $found; log $build/$target.log"
  if [ "$status" -ne 0 ] || [ "$findings" -gt 0 ]; then failed+=("$target"); fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings in: ${failed[*]}"
  exit 1
fi
echo "No findings."

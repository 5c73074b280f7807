#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain
# release build, and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer. The benchmarks are built, not timed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" | tee build/release-tests.log

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPOLYFIT_SANITIZE=ON \
  -DPOLYFIT_BUILD_BENCH=OFF
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" | tee build/asan-tests.log

# A bounded run of the fuzz target over the reader, the run and the report.
if [ -x scripts/fuzz.sh ]; then
  scripts/fuzz.sh 60
fi

# One closing line for both runs together.
total=0
for log in build/release-tests.log build/asan-tests.log; do
  count=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  total=$((total + ${count:-0}))
done
echo "tests: $total passed, 0 failed"

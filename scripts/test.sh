#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a plain
# release build with GCC, and a build under AddressSanitizer and
# UndefinedBehaviorSanitizer with clang; makes the Debian packages twice and
# checks them and what they install; and fuzzes for a minute beside them.
# Every build treats a compiler warning as an error. The benchmarks are
# built, not timed. Ends with one line of counts for both builds, taken from CTest's
# own JUnit output, and fails when any test or step failed.
#
#   POLYFIT_JOBS=4 scripts/test.sh      default: every core
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=${POLYFIT_JOBS:-$(nproc)}

passed=0 failed=0 skipped=0
broken_steps=()

# Counts one build's results from the JUnit file CTest wrote. CTest files a
# test whose executable is missing under "skipped" there, so each test case
# is judged by itself: only a skip the test asked for (its skip return code
# or skip message, GoogleTest's GTEST_SKIP) or a disabled test counts as
# skipped; anything else that did not pass failed.
count_junit() {
  awk '
    /<testcase / {
      match($0, /status="[a-z]*"/)
      status = substr($0, RSTART + 8, RLENGTH - 9)
      reason = ""
    }
    /<skipped message="/ { reason = $0 }
    /<\/testcase>/ {
      if (status == "run") passed++
      else if (status == "disabled") skipped++
      else if (status == "notrun" &&
               reason ~ /message="SKIP_(RETURN_CODE=|REGULAR_EXPRESSION_MATCHED)/) skipped++
      else failed++
    }
    END { printf "%d %d %d\n", passed, failed, skipped }
  ' "$1"
}

# Runs one build's tests and adds its counts to the totals. Every test folder
# limits its own tests' time; --timeout limits any test that came without one,
# so that no hang holds the run for CTest's default of 25 minutes.
run_tests() {
  local name=$1 build=$2 junit=$PWD/$2/ctest-junit.xml status=0 p f s
  rm -f "$junit"
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" --timeout 60 \
    --output-junit "$junit" || status=$?
  if [ ! -s "$junit" ]; then
    echo "$name: CTest wrote no results (exit status $status)"
    broken_steps+=("$name tests")
    return
  fi
  read -r p f s < <(count_junit "$junit")
  echo "$name: $p passed, $f failed, $s skipped"
  passed=$((passed + p)) failed=$((failed + f)) skipped=$((skipped + s))
  if ((status != 0 && f == 0)); then
    broken_steps+=("$name tests (CTest exit status $status)")
  fi
}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPOLYFIT_WERROR=ON
cmake --build build/release -j "$jobs"
run_tests release build/release

# A bounded run of the fuzz target over the reader, the run and the report,
# beside the steps below: it runs on one core for its minute while they
# build. A fuzz step that cannot start fails like one that finds something.
POLYFIT_WERROR=ON scripts/fuzz.sh 60 >build/fuzz.log 2>&1 &
fuzz=$!

# The Debian packages, built twice to the same bytes, and what they install:
# the tree, the validators, lintian, hardening-check, the manual pages.
POLYFIT_WERROR=ON scripts/check-install.sh build/release || broken_steps+=("install and package (exit status $?)")

# Compiled with clang, so that both of Debian's compilers see every file.
# The sanitizers cannot reach into the WebAssembly page, whose tests the
# release build ran: this build leaves it out.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DPOLYFIT_SANITIZE=ON -DPOLYFIT_WERROR=ON -DPOLYFIT_BUILD_BENCH=OFF -DPOLYFIT_BUILD_PAGE=OFF
cmake --build build/asan -j "$jobs"
run_tests asan build/asan

if wait "$fuzz"; then
  tail -n 1 build/fuzz.log
else
  fuzz_status=$?
  tail -n 80 build/fuzz.log
  broken_steps+=("fuzz (exit status $fuzz_status)")
fi

for step in "${broken_steps[@]}"; do
  echo "failed step: $step"
done
echo "tests: $passed passed, $failed failed, $skipped skipped"
((failed == 0 && ${#broken_steps[@]} == 0))

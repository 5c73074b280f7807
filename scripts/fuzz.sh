#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them over their seed corpora for a
# bounded time (the table reader's for half of it), failing on any finding (crash, sanitizer report, broken
# promise, timeout, memory blow-up).
#
#   scripts/fuzz.sh [seconds] [workers]     defaults: 60 seconds, 1 worker
#
# New inputs and findings stay in the build folder (POLYFIT_FUZZ_BUILD,
# default build/fuzz); the checked-in seed corpus is only read.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
workers=${2:-1}
build=${POLYFIT_FUZZ_BUILD:-build/fuzz}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DPOLYFIT_BUILD_FUZZ=ON -DPOLYFIT_BUILD_UI=OFF \
  -DPOLYFIT_BUILD_TESTS=OFF -DPOLYFIT_BUILD_BENCH=OFF -DPOLYFIT_WERROR="${POLYFIT_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target observation_fuzz table_fuzz

work="$build/corpus-work"
artifacts="$build/findings"
mkdir -p "$work" "$artifacts"

options=(
  -max_total_time="$seconds"
  -timeout=10
  -rss_limit_mb=2048
  -max_len=16384
  -dict=fuzz/observation.dict
  -artifact_prefix="$artifacts/"
  -print_final_stats=1
)
if ((workers > 1)); then
  options+=(-fork="$workers")
fi

status=0
"$build/fuzz/observation_fuzz" "${options[@]}" "$work" fuzz/corpus || status=$?
if ((status != 0)) || compgen -G "$artifacts/*" >/dev/null; then
  echo "fuzz: findings in $artifacts (exit status $status)" >&2
  exit 1
fi

# The table reader, for half as long, from the spreadsheets' own files.
table_seconds=$(( seconds / 2 > 10 ? seconds / 2 : 10 ))
table_work="$build/table-corpus-work"
mkdir -p "$table_work"
"$build/fuzz/table_fuzz" -max_total_time="$table_seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=16384 -artifact_prefix="$artifacts/table-" -print_final_stats=1 \
  "$table_work" tests/data/tables || status=$?
if ((status != 0)) || compgen -G "$artifacts/*" >/dev/null; then
  echo "fuzz: findings in $artifacts (exit status $status)" >&2
  exit 1
fi
echo "fuzz: no finding in $seconds s, nor in the tables in $table_seconds s"

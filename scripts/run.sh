#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
#
# The build has a folder of its own, without the tests and the benchmarks,
# whose libraries `install-deps.sh run` does not install; so a new machine
# needs nothing more, and the test build in build/release is never
# reconfigured back and forth. POLYFIT_RUN_BUILD names another folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${POLYFIT_RUN_BUILD:-build/run}
scripts/install-deps.sh run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPOLYFIT_BUILD_TESTS=OFF -DPOLYFIT_BUILD_BENCH=OFF -DPOLYFIT_BUILD_FUZZ=OFF \
  -DPOLYFIT_BUILD_PAGE=OFF
cmake --build "$build" -j "$(nproc)" --target polyfit
exec "$build/app/polyfit" "$@"

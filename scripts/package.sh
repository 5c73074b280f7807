#!/usr/bin/env bash
# Makes the Debian package polyfit_<version>_<arch>.deb from a release build
# and prints its path. Its dependencies are computed from the binaries
# (dpkg-shlibdeps), plus the window font and Qt's platform plugins.
#
#   scripts/package.sh [BUILD_DIR]     default: build/package, a release
#                                      build without tests or benchmarks
#
# Install it with: sudo apt install ./build/package/polyfit_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/package}
jobs=${POLYFIT_JOBS:-$(nproc)}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPOLYFIT_BUILD_TESTS=OFF -DPOLYFIT_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
fi
cmake --build "$build" -j "$jobs"
rm -f "$build"/polyfit_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/polyfit_*.deb

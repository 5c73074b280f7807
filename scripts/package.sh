#!/usr/bin/env bash
# Makes the three Debian packages, polyfit-batch_<version>_<arch>.deb (the
# command, without Qt), polyfit_<version>_<arch>.deb (the windows) and
# polyfit-web_<version>_all.deb (the browser page), from one release build,
# and prints their paths: the quick local way; debian/ makes the same
# packages as Debian builds them. The build takes Debian's compiler and
# linker flags with every hardening option on, and the time of the
# changelog's newest entry as SOURCE_DATE_EPOCH, so that two builds of the
# same source give the same bytes, in whatever folder they are made.
#
#   scripts/package.sh [BUILD_DIR]     default: build/package, a release
#                                      build without tests or benchmarks
#   POLYFIT_JOBS=N                     compilers at once, the page's own
#                                      build included (default: every core)
#
# Install them with: sudo apt install ./build/package/polyfit*_<version>_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/package}
jobs=${POLYFIT_JOBS:-$(nproc)}

# As dpkg-buildpackage does: CPack gives the members of a package the modes
# of its own temporary files.
umask 022
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l changelog -S Timestamp)
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Asked from the source folder: the file paths in the objects are then
# written relative to it (-ffile-prefix-map), wherever the checkout lies.
# Debian 12's list leaves out the stack clash probes, which its GCC has.
# (Control-flow protection it leaves out too, rightly: its C library's start
# files are not marked for it, so no program linked there can have it.)
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxflags+=" -fstack-clash-protection"
# The build folder's own paths, which the debugging data and so the build
# IDs hold, as if every build were made in build/package.
mkdir -p "$build"
cxxflags+=" -ffile-prefix-map=$(cd "$build" && pwd -P)=build/package"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPOLYFIT_BUILD_TESTS=OFF -DPOLYFIT_BUILD_BENCH=OFF -DPOLYFIT_BUILD_PAGE=ON \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DPOLYFIT_WERROR="${POLYFIT_WERROR:-OFF}" >/dev/null
# The page's own build, inside this one, takes the same job count.
CMAKE_BUILD_PARALLEL_LEVEL=$jobs cmake --build "$build" -j "$jobs"
rm -f "$build"/polyfit*.deb
(cd "$build" && cpack -G DEB >/dev/null)
# CPack writes no Static-Built-Using: the page's package names the
# emscripten whose runtime it holds, as debian/rules gives it.
web_deb=$(ls "$build"/polyfit-web_*.deb)
emscripten=$(dpkg-query -W -f='${Version}' emscripten)
tree=$(mktemp -d)
dpkg-deb -R "$web_deb" "$tree/deb"
sed -i "/^Replaces:/a Static-Built-Using: emscripten (= $emscripten)" "$tree/deb/DEBIAN/control"
dpkg-deb --root-owner-group -Zgzip -b "$tree/deb" "$web_deb" >/dev/null
rm -rf "$tree"
ls "$build"/polyfit-batch_*.deb "$build"/polyfit_*.deb "$build"/polyfit-web_*.deb

#!/usr/bin/env bash
# Builds the Debian source package in debian/ as a maintainer would on a
# machine that has nothing: first the architecture's packages alone with
# only their build dependencies (mk-build-deps --build-dep: no emscripten),
# then every package with all of debian/control's; checks that the two
# builds' common packages are the same bytes, that every package and its
# -dbgsym came out and that lintian finds no error and no warning. It
# installs packages on the machine it runs on: run it only on a throwaway
# root, as
#
#   ../shared/tools/fresh-debian.sh 'scripts/check-source-package.sh --on-a-throwaway-root'
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != --on-a-throwaway-root ]; then
  echo "check-source-package: installs system packages; give --on-a-throwaway-root" >&2
  exit 2
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update >/dev/null
apt-get install -y --no-install-recommends devscripts equivs lintian git >/dev/null
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
jobs=${POLYFIT_JOBS:-$(nproc)}

work=$(mktemp -d)
status=0
deps="mk-build-deps -i -r -t 'apt-get -y --no-install-recommends'"
for n in 1 2; do
  if [ $n = 1 ]; then eval "$deps --build-dep debian/control" >/dev/null; what=-B
  else eval "$deps debian/control" >/dev/null; what=-b; fi
  # A copy of the committed tree, each in a folder of another name.
  git archive --prefix="tree$n-polyfit/" HEAD | tar -x -C "$work"
  (cd "$work/tree$n-polyfit" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc $what) \
    >"$work/build$n.log" 2>&1 || { tail -40 "$work/build$n.log" >&2; exit 1; }
  mkdir "$work/out$n"
  mv "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$work/out$n/"
done
for package in polyfit-batch_${version}_$arch polyfit_${version}_$arch \
  polyfit-batch-dbgsym_${version}_$arch polyfit-dbgsym_${version}_$arch; do
  [ -f "$work/out1/$package.deb" ] || { echo "check-source-package: no $package" >&2; status=1; continue; }
  cmp -s "$work/out1/$package.deb" "$work/out2/$package.deb" ||
    { echo "check-source-package: $package.deb differs between two builds" >&2; status=1; }
done
[ -f "$work/out2/polyfit-web_${version}_all.deb" ] || { echo "check-source-package: no polyfit-web" >&2; status=1; }
lintian --fail-on error,warning "$work"/out2/*.changes || { echo "check-source-package: lintian" >&2; status=1; }
((status == 0)) && echo "source package: the architecture's packages built without emscripten and again with all, alike; polyfit-web; lintian clean"
exit $status

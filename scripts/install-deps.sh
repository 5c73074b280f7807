#!/usr/bin/env bash
# Installs whatever Debian packages are missing for what this checkout is
# used for, and nothing more. Runs apt-get only when something is missing, so
# a prepared machine starts at once.
#
#   scripts/install-deps.sh run          build and start the program (scripts/run.sh)
#   scripts/install-deps.sh package      make the Debian packages (scripts/package.sh)
#   scripts/install-deps.sh test         build and run every test and check the
#                                        packages (scripts/test.sh), with the page's
#                                        npm modules; the default
#   scripts/install-deps.sh screenshots  photograph the windows (scripts/screenshots.sh)
#
# Several purposes may be named at once. A package goes into the list of the
# purpose that needs it; test takes all the others' but screenshots'.
set -euo pipefail

# What every build needs: the compiler, the build tools, Qt and the tools
# that make the icons, the translations and the manual pages.
build=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-l10n-tools
  librsvg2-bin gzip
  libboost-math-dev
)
# Running the windows: their font and Qt's platform plugins.
run=(
  fonts-dejavu-core fonts-dejavu-extra qt6-qpa-plugins
)
# Packing: dpkg-shlibdeps and the file type probe CPack asks; emscripten
# and node for the browser page, which the package polyfit holds.
package=(
  dpkg-dev file
  emscripten nodejs
)
# The tests, the benchmarks, the fuzz target and the checks of the packages;
# the page's tests drive Debian's Chromium, the lab report's read its PDF
# with poppler's tools, the statistics' compare with R.
test=(
  libgtest-dev libgmock-dev libbenchmark-dev liblapack-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream appstream-compose groff-base
  lintian devscripts shared-mime-info xdg-utils
  acl libxml2-dev poppler-utils
  chromium chromium-driver
  r-base-core
)
screenshots=(
  xvfb xauth imagemagick xdotool
)

# The page's tests check it with axe-core, from the npm registry at the
# version tests/page/package-lock.json pins, into tests/page/node_modules.
# Debian's npm comes too where node brought none of its own.
page_modules() {
  local dir pinned have
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/page"
  if ! command -v npm >/dev/null; then
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends npm
  fi
  pinned=$(cd "$dir" && node -p "require('./package.json').devDependencies['axe-core']")
  have=$(cd "$dir" && node -p "try { require('./node_modules/axe-core/package.json').version } catch (e) { '' }")
  # A machine that cannot reach the registry (or does not trust its
  # certificate) still builds and tests everything else; the page's layout
  # test then says that it left axe-core's checks out.
  [ "$pinned" = "$have" ] || (cd "$dir" && npm ci --no-audit --no-fund) ||
    echo "install-deps: axe-core $pinned could not be installed from the npm registry;" \
      "the page's accessibility checks will be left out" >&2
}

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
packages=()
modules=""
[ $# -eq 0 ] && set -- test
for purpose in "$@"; do
  [ "${purpose#--}" = test ] && modules=yes
  case ${purpose#--} in
    run) packages+=("${build[@]}" "${run[@]}") ;;
    package) packages+=("${build[@]}" "${package[@]}") ;;
    test) packages+=("${build[@]}" "${run[@]}" "${package[@]}" "${test[@]}") ;;
    screenshots) packages+=("${build[@]}" "${run[@]}" "${screenshots[@]}") ;;
    *) echo "install-deps: unknown purpose '$purpose' (run, package, test, screenshots)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
[ -z "$modules" ] || page_modules

#!/usr/bin/env bash
# Installs whatever of the build's Debian packages is missing. Runs apt-get
# only when something is missing, so a prepared machine starts at once.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev liblapack-dev
  qt6-base-dev qt6-tools-dev qt6-l10n-tools fonts-dejavu-core fonts-dejavu-extra
  clang libclang-rt-14-dev
  librsvg2-bin gzip acl libxml2-dev
  desktop-file-utils appstream groff-base dpkg-dev file
  emscripten nodejs chromium chromium-driver
)
if [ "${1:-}" = "--screenshots" ]; then
  packages+=(xvfb xauth imagemagick xdotool)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"

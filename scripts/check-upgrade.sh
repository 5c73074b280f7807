#!/usr/bin/env bash
# Upgrades a machine that has the one-package polyfit 1.0 (the package that
# held both commands before the split, kept as tests/data/packages/) with
# the README's install commands, and checks that both commands then run and
# that no file of the old package is left behind. It installs packages on
# the machine it runs on: run it only on a throwaway root, as
#
#   ../shared/tools/fresh-debian.sh 'scripts/check-upgrade.sh --on-a-throwaway-root'
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" != --on-a-throwaway-root ]; then
  echo "check-upgrade: installs and removes system packages; give --on-a-throwaway-root" >&2
  exit 2
fi
export DEBIAN_FRONTEND=noninteractive
old=tests/data/packages/polyfit_1.0_amd64.deb
[ "$(dpkg --print-architecture)" = amd64 ] || { echo "check-upgrade: the old package is for amd64" >&2; exit 2; }
apt-get update >/dev/null
apt-get install -y --no-install-recommends "./$old" >/dev/null
[ "$(dpkg-query -W -f='${Version}' polyfit)" = 1.0 ] || { echo "check-upgrade: polyfit 1.0 did not install" >&2; exit 1; }
# The README's commands, as a user types them.
scripts/install-deps.sh package
scripts/package.sh
apt-get install -y ./build/package/polyfit*.deb
version=$(dpkg-parsechangelog -l changelog -S Version)
status=0
for package in polyfit polyfit-batch polyfit-web; do
  got=$(dpkg-query -W -f='${Status} ${Version}' "$package" 2>/dev/null || true)
  [ "$got" = "install ok installed $version" ] || { echo "check-upgrade: $package: '$got'" >&2; status=1; }
done
for program in polyfit polyfit-batch; do
  shown=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version) || status=1
  [ "$shown" = "$program $version" ] || { echo "check-upgrade: $program --version: '$shown'" >&2; status=1; }
done
polyfit-batch --terms 1,2 tests/data/report/mean_of_three.obs >/dev/null || status=1
# Every file of the old package belongs to one of the new ones now.
while read -r file; do
  [ -d "$file" ] && continue
  owner=$(dpkg -S "$file" 2>/dev/null | cut -d: -f1) || true
  case $owner in polyfit | polyfit-batch | polyfit-web) ;; *) echo "check-upgrade: $file is left to '$owner'" >&2; status=1 ;; esac
done < <(dpkg-deb -c "$old" | awk '{ sub(/^\./, "", $6); print $6 }')
((status == 0)) && echo "upgrade: polyfit 1.0 became polyfit, polyfit-batch and polyfit-web $version; both commands run"

# A school's local repository: `apt upgrade` takes polyfit and the new
# polyfit-batch at once, and asking for polyfit-batch alone upgrades the old
# polyfit out of its way.
repo=$(mktemp -d)
cp build/package/polyfit*.deb "$repo"
(cd "$repo" && dpkg-scanpackages --multiversion . /dev/null >Packages 2>/dev/null)
echo "deb [trusted=yes] file:$repo ./" >/etc/apt/sources.list.d/polyfit-check.list
for how in "upgrade" "install polyfit-batch"; do
  apt-get purge -y polyfit polyfit-batch polyfit-web >/dev/null
  apt-get install -y --no-install-recommends "./$old" >/dev/null
  apt-get update >/dev/null
  # shellcheck disable=SC2086 # the words of $how are apt's
  apt -y $how >/dev/null 2>&1 || { echo "check-upgrade: apt $how failed" >&2; status=1; }
  for package in polyfit polyfit-batch; do
    got=$(dpkg-query -W -f='${Status} ${Version}' "$package" 2>/dev/null || true)
    [ "$got" = "install ok installed $version" ] || { echo "check-upgrade: apt $how: $package: '$got'" >&2; status=1; }
  done
  polyfit-batch --version >/dev/null || { echo "check-upgrade: apt $how: no polyfit-batch" >&2; status=1; }
done
rm -f /etc/apt/sources.list.d/polyfit-check.list
((status == 0)) && echo "upgrade: through a local repository, apt upgrade and apt install polyfit-batch both reach $version"
exit $status

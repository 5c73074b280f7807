#!/usr/bin/env bash
# Checks what a build installs and packages, as CI runs it: installs into a
# scratch DESTDIR under /usr and compares the tree with what it must hold;
# validates the desktop entry and the AppStream metadata; renders the manual
# pages with every groff warning on; runs both installed programs' --version;
# then makes the Debian package, lists its control data and contents, and
# compares them with the tree.
#
#   scripts/check-install.sh [BUILD_DIR]     default: build/release
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
id=org.polyfit.Polyfit
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
problems=0
problem() { echo "check-install: $*" >&2; problems=$((problems + 1)); }

# Under /usr, where the package installs.
cmake --build "$build" >/dev/null
DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
root=$scratch/root

# The tree: exactly these files, and the translations of the windows.
expected=(
  usr/bin/polyfit
  usr/bin/polyfit-batch
  "usr/share/applications/$id.desktop"
  usr/share/doc/polyfit/copyright
  "usr/share/icons/hicolor/128x128/apps/$id.png"
  "usr/share/icons/hicolor/256x256/apps/$id.png"
  "usr/share/icons/hicolor/48x48/apps/$id.png"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  usr/share/man/man1/polyfit-batch.1.gz
  usr/share/man/man1/polyfit.1.gz
  "usr/share/metainfo/$id.metainfo.xml"
)
(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$scratch/tree"
grep -v '^usr/share/polyfit/translations/[^/]*\.qm$' "$scratch/tree" >"$scratch/tree-checked" || true
printf '%s\n' "${expected[@]}" | sort >"$scratch/expected"
if ! diff -u "$scratch/expected" "$scratch/tree-checked" >"$scratch/diff"; then
  problem "the installed tree differs from the expected one (- missing, + unexpected):"
  cat "$scratch/diff" >&2
fi
for program in polyfit polyfit-batch; do
  [ -x "$root/usr/bin/$program" ] || problem "usr/bin/$program is not executable"
  shown=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version) ||
    problem "$program --version failed"
  [ "$shown" = "$program $version" ] || problem "$program --version printed '$shown'"
done
for size in 48 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png" |
    grep -q "PNG image data, $size x $size," || problem "the ${size}x$size icon is not $size x $size"
done

# The desktop entry and the metadata, against each other and the validators.
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
# Hints are advice (the three categories the menu is asked for make one).
validation=$(desktop-file-validate "$desktop" 2>&1) || problem "desktop-file-validate failed"
if grep -v ': hint: ' <<<"$validation" | grep -q .; then
  echo "$validation" >&2
  problem "desktop-file-validate complained"
fi
grep -qx "Icon=$id" "$desktop" || problem "the desktop entry does not name the icon $id"
grep -qx 'Exec=polyfit %f' "$desktop" || problem "the desktop entry does not open a file with polyfit"
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream" 2>&1 ||
  { cat "$scratch/appstream" >&2; problem "appstreamcli validate failed"; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  problem "the metadata does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || problem "the metadata has no release $version"

# The manual pages: no groff warning at all.
for page in "$root"/usr/share/man/man1/*.1.gz; do
  if ! zcat "$page" | groff -man -Tutf8 -ww -k -z 2>"$scratch/groff" || [ -s "$scratch/groff" ]; then
    cat "$scratch/groff" >&2
    problem "$(basename "$page") does not render cleanly"
  fi
done

# The package: its name, its control data, and the same files as the tree.
deb=$(scripts/package.sh "$build" | tail -n 1)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "polyfit_${version}_$arch.deb" ] || problem "the package is named $deb"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
[ "$(dpkg-deb -f "$deb" Package)" = polyfit ] || problem "the package is not called polyfit"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || problem "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 fonts-dejavu-core fonts-dejavu-extra qt6-qpa-plugins; do
  grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || problem "the package does not depend on $needed"
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$scratch/packaged"
diff -u "$scratch/tree" "$scratch/packaged" >&2 || problem "the package holds other files than the install"

if ((problems > 0)); then
  echo "check-install: $problems problem(s)" >&2
  exit 1
fi
echo "install: the tree, the desktop entry, the metadata, the manual pages and $(basename "$deb") are in order"

#!/usr/bin/env bash
# Checks the three Debian packages and what they install, as CI runs it:
#  - makes them twice with scripts/package.sh, from scratch, the first time
#    in BUILD_DIR-elsewhere, the second in BUILD_DIR and in another time
#    zone, locale and umask, and compares the bytes of the two builds;
#  - installs the build into a scratch DESTDIR under /usr and compares the
#    tree with what each package must hold, and with the packages;
#  - validates the desktop entry, the AppStream metadata (and composes a
#    software centre's catalog from the tree) and the MIME type,
#    and checks that the entry takes no file type but the observation
#    files' own, so that an editor stays the default for text files;
#  - renders the manual pages with every groff warning on;
#  - runs lintian (no error, no warning) and hardening-check on the packages,
#    and checks that polyfit-batch depends on no Qt or X library, that each
#    package taking files over from the one-package polyfit 1.0 breaks and
#    replaces it, and that the packaged command writes the same reports as
#    the tested RELEASE_BUILD.
#
#   scripts/check-install.sh [RELEASE_BUILD] [BUILD_DIR]
#                            defaults: build/release (built, tests and all)
#                            and build/package
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:-build/release}
build=${2:-build/package}
id=org.polyfit.Polyfit
mime=text/x-polyfit-observations
version=$(dpkg-parsechangelog -l changelog -S Version)
arch=$(dpkg --print-architecture)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
problems=0
problem() { echo "check-install: $*" >&2; problems=$((problems + 1)); }
[ -x "$release/app/polyfit-batch" ] ||
  { echo "check-install: build $release first (scripts/test.sh does): its reports are the reference" >&2; exit 2; }

# Two builds from scratch give the same bytes. The second one, whose
# packages are checked below, runs elsewhere in time and place, and in
# another build folder.
first_build=$build-elsewhere
rm -rf "$build" "$first_build"
scripts/package.sh "$first_build" >"$scratch/first.log" || { cat "$scratch/first.log" >&2; exit 1; }
mkdir "$scratch/first"
mv "$first_build"/*.deb "$scratch/first/"
rm -rf "$first_build"
(umask 0002 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 scripts/package.sh "$build") >"$scratch/second.log" ||
  { cat "$scratch/second.log" >&2; exit 1; }
batch_deb=$build/polyfit-batch_${version}_$arch.deb
windows_deb=$build/polyfit_${version}_$arch.deb
web_deb=$build/polyfit-web_${version}_all.deb
for deb in "$batch_deb" "$windows_deb" "$web_deb"; do
  if [ ! -f "$deb" ]; then
    problem "scripts/package.sh made no $(basename "$deb")"
  elif ! cmp -s "$deb" "$scratch/first/$(basename "$deb")"; then
    problem "two builds of $(basename "$deb") differ"
  fi
done
((problems == 0)) || exit 1

# The tree under /usr: exactly these files in each package, and nothing that
# is in neither.
DESTDIR="$scratch/root" cmake --install "$build" >/dev/null
root=$scratch/root
batch_files=(
  usr/bin/polyfit-batch
  usr/share/doc/polyfit-batch/changelog.gz
  usr/share/doc/polyfit-batch/copyright
  usr/share/man/man1/polyfit-batch.1.gz
)
windows_files=(
  usr/bin/polyfit
  "usr/share/applications/$id.desktop"
  usr/share/doc/polyfit/changelog.gz
  usr/share/doc/polyfit/copyright
  "usr/share/icons/hicolor/128x128/apps/$id.png"
  "usr/share/icons/hicolor/256x256/apps/$id.png"
  "usr/share/icons/hicolor/48x48/apps/$id.png"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  usr/share/man/man1/polyfit.1.gz
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/mime/packages/$id.xml"
  usr/share/polyfit/translations/qt_el.qm
)
web_files=(
  usr/share/doc/polyfit-web/changelog.gz
  usr/share/doc/polyfit-web/copyright
  usr/share/lintian/overrides/polyfit-web
  usr/share/polyfit/polyfit.html
)
listing() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort; }
compare() {  # what, expected file, actual file
  diff -u "$2" "$3" >"$scratch/diff" ||
    { problem "$1 differs from the expected (- missing, + unexpected):"; cat "$scratch/diff" >&2; }
}
printf '%s\n' "${batch_files[@]}" | sort >"$scratch/batch-expected"
printf '%s\n' "${windows_files[@]}" | sort >"$scratch/windows-expected"
printf '%s\n' "${web_files[@]}" | sort >"$scratch/web-expected"
listing "$batch_deb" >"$scratch/batch-packaged"
listing "$windows_deb" >"$scratch/windows-packaged"
listing "$web_deb" >"$scratch/web-packaged"
compare "polyfit-batch's file list" "$scratch/batch-expected" "$scratch/batch-packaged"
compare "polyfit's file list" "$scratch/windows-expected" "$scratch/windows-packaged"
compare "polyfit-web's file list" "$scratch/web-expected" "$scratch/web-packaged"
(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$scratch/tree"
sort "$scratch/batch-packaged" "$scratch/windows-packaged" "$scratch/web-packaged" >"$scratch/packaged"
compare "the installed tree, against both packages," "$scratch/packaged" "$scratch/tree"

for program in polyfit polyfit-batch; do
  shown=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$program" --version) ||
    problem "$program --version failed"
  [ "$shown" = "$program $version" ] || problem "$program --version printed '$shown'"
done
for size in 48 128 256; do
  file "$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png" |
    grep -q "PNG image data, $size x $size," || problem "the ${size}x$size icon is not $size x $size"
done
for package in polyfit polyfit-batch polyfit-web; do
  zcat "$root/usr/share/doc/$package/changelog.gz" | cmp -s - changelog ||
    problem "$package's changelog.gz is not the changelog"
done
# Only the page holds what emscripten compiled in; the others' copyright
# names none of it.
for package in polyfit polyfit-batch; do
  if grep -qE 'fused_pow|emscripten|musl|libcxx' "$root/usr/share/doc/$package/copyright"; then
    problem "$package's copyright names files it does not ship"
  fi
done
for part in web/module/fused_pow.c emscripten/system/lib/libc/musl emscripten/system/lib/libcxx/ \
  'License: Expat or NCSA' 'License: Apache-2.0 with LLVM exception'; do
  grep -qF "$part" "$root/usr/share/doc/polyfit-web/copyright" ||
    problem "polyfit-web's copyright lacks $part"
done
# The source package's copyright files are the same texts.
for pair in "polyfit polyfit" "polyfit-batch polyfit-batch" "polyfit-web polyfit-web"; do
  read -r package file <<<"$pair"
  cmp -s "$root/usr/share/doc/$package/copyright" "debian/$file.copyright" ||
    problem "debian/$file.copyright is not $package's copyright (copy it from the build)"
done
# No web address: the project has no host of its own.
for file in "$root/usr/share/metainfo/$id.metainfo.xml" "$root"/usr/share/doc/*/copyright; do
  if grep -oE 'https?://[^ <"]*' "$file" | grep -vx 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' | grep -q .; then
    problem "$file names a web address"
  fi
done

# The desktop entry, the metadata and the MIME type, against each other and
# the validators.
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if ! desktop-file-validate "$desktop" >"$scratch/desktop" 2>&1 || [ -s "$scratch/desktop" ]; then
  cat "$scratch/desktop" >&2
  problem "desktop-file-validate complained"
fi
grep -qx "Icon=$id" "$desktop" || problem "the desktop entry does not name the icon $id"
grep -qx 'Exec=polyfit %f' "$desktop" || problem "the desktop entry does not open a file with polyfit"
# Any other type it named, text/plain above all, could make it the default
# program for every text file on a desktop that sets none.
grep -qx "MimeType=$mime;" "$desktop" || problem "the desktop entry takes other types than $mime"
appstreamcli validate --pedantic --no-net "$metainfo" >"$scratch/appstream" 2>&1 ||
  { cat "$scratch/appstream" >&2; problem "appstreamcli validate failed"; }
# What a software centre gets from the tree: the component, its icons and
# its file type, and not one hint against them.
appstreamcli compose --no-net --print-report=full --origin=polyfit \
  --result-root="$scratch/compose" "$root" >"$scratch/compose.log" 2>&1 ||
  { cat "$scratch/compose.log" >&2; problem "appstreamcli compose failed"; }
if grep -vE '^(Processing directory|Composing metadata|Success!)' "$scratch/compose.log" | grep -q .; then
  cat "$scratch/compose.log" >&2
  problem "appstreamcli compose has something to say"
fi
catalog=$(zcat "$scratch/compose/usr/share/swcatalog/xml/polyfit.xml.gz" 2>/dev/null || true)
for wanted in "<id>$id</id>" '<icon type="cached" width="64" height="64">' "<mediatype>$mime</mediatype>"; do
  grep -qF "$wanted" <<<"$catalog" || problem "the composed catalog lacks $wanted"
done
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  problem "the metadata does not launch $id.desktop"
released=$(date -u +%F -d "@$(dpkg-parsechangelog -l changelog -S Timestamp)")
grep -q "<release version=\"$version\" date=\"$released\"/>" "$metainfo" ||
  problem "the metadata has not the changelog's release, $version of $released"
# The type in a database of its own beside the system's: *.obs files are
# observations, a kind of text; .txt files stay plain text.
mkdir -p "$scratch/share/mime/packages" "$scratch/share/applications"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/$id.xml" \
  "$scratch/share/mime/packages/"
XDG_DATA_DIRS=$scratch/share update-mime-database "$scratch/share/mime" || problem "update-mime-database refused the MIME type"
grep -qx "50:$mime:\*\.obs" "$scratch/share/mime/globs2" || problem "*.obs files are not $mime"
grep -q ":text/plain:\*\.txt$" "$scratch/share/mime/globs2" || problem ".txt files are no longer text/plain"
grep -qx "$mime text/plain" "$scratch/share/mime/subclasses" || problem "$mime is not a kind of text/plain"
# With an editor beside it, the editor stays the default for text files and
# polyfit opens observation files. The editor's entry sorts after polyfit's,
# as most do: a desktop that sets no default takes the first entry that
# claims the type.
cp "$desktop" "$scratch/share/applications/"
printf '%s\n' '[Desktop Entry]' Type=Application Name=Editor 'Exec=editor %F' 'MimeType=text/plain;' \
  >"$scratch/share/applications/text-editor.desktop"
update-desktop-database "$scratch/share/applications"
for pair in "text/plain text-editor.desktop" "$mime $id.desktop"; do
  read -r type expected <<<"$pair"
  answer=$(env -i PATH="$PATH" HOME="$scratch" XDG_DATA_HOME="$scratch/home" \
    XDG_CONFIG_HOME="$scratch/home" XDG_CONFIG_DIRS="$scratch/etc" XDG_DATA_DIRS="$scratch/share" \
    xdg-mime query default "$type")
  [ "$answer" = "$expected" ] || problem "the default for $type is '$answer', not $expected"
done

# The manual pages: no groff warning at all, and the install folders of the
# package in the text.
for page in "$root"/usr/share/man/man1/*.1.gz; do
  if ! zcat "$page" | groff -man -Tutf8 -ww -k -z 2>"$scratch/groff" || [ -s "$scratch/groff" ]; then
    cat "$scratch/groff" >&2
    problem "$(basename "$page") does not render cleanly"
  fi
done
zcat "$root/usr/share/man/man1/polyfit.1.gz" | grep -q '^\.I /usr/share/polyfit/translations/qt_el.qm$' ||
  problem "polyfit(1) does not name the installed translation"

# The control data: the names, the version, and what each depends on.
for deb in "$batch_deb" "$windows_deb" "$web_deb"; do
  dpkg-deb -I "$deb"
  [ -z "$(dpkg-deb -f "$deb" Homepage)" ] || problem "$(basename "$deb") names a homepage"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || problem "$(basename "$deb") is not version $version"
done
[ "$(dpkg-deb -f "$batch_deb" Package)" = polyfit-batch ] || problem "the command's package is not polyfit-batch"
[ "$(dpkg-deb -f "$windows_deb" Package)" = polyfit ] || problem "the windows' package is not polyfit"
[ "$(dpkg-deb -f "$web_deb" Package)" = polyfit-web ] || problem "the page's package is not polyfit-web"
[ "$(dpkg-deb -f "$web_deb" Architecture)" = all ] || problem "polyfit-web is not Architecture: all"
[ -z "$(dpkg-deb -f "$web_deb" Depends)" ] || problem "polyfit-web depends on something"
[ "$(dpkg-deb -f "$windows_deb" Recommends)" = polyfit-web ] || problem "polyfit does not recommend polyfit-web"
[ "$(dpkg-deb -f "$web_deb" Static-Built-Using)" = "emscripten (= $(dpkg-query -W -f='${Version}' emscripten))" ] ||
  problem "polyfit-web does not name the emscripten it holds in Static-Built-Using"
for deb in "$batch_deb" "$web_deb"; do
  for field in Breaks Replaces; do
    [ "$(dpkg-deb -f "$deb" $field)" = "polyfit (<< 1.1)" ] ||
      problem "$(basename "$deb") has not $field: polyfit (<< 1.1)"
  done
done
depends=$(dpkg-deb -f "$windows_deb" Depends)
for needed in "polyfit-batch (= $version)" libqt6widgets6 fonts-dejavu-core fonts-dejavu-extra qt6-qpa-plugins; do
  grep -qE "(^|, )${needed//[()]/.}( |,|$)" <<<"$depends" || problem "polyfit does not depend on $needed"
done
depends=$(dpkg-deb -f "$batch_deb" Depends)
grep -qE '(^|, )libstdc\+\+6( |,|$)' <<<"$depends" ||
  problem "polyfit-batch does not use the system's C++ runtime: $depends"
if grep -qiE 'qt|libx|font|gl' <<<"$depends"; then
  problem "polyfit-batch depends on a window library: $depends"
fi

# Debian's own checks: lintian, and the hardening of every binary (all but
# control-flow protection, which no program linked on Debian 12 can have:
# its C library's start files are not marked for it). No .comment notes.
status=0
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 \
  --fail-on error,warning "$batch_deb" "$windows_deb" "$web_deb" >"$scratch/lintian" 2>&1 || status=$?
grep -v 'running with root privileges' "$scratch/lintian" || true
((status == 0)) || problem "lintian found errors or warnings (exit status $status)"
mkdir "$scratch/unpacked"
for deb in "$batch_deb" "$windows_deb" "$web_deb"; do dpkg-deb -x "$deb" "$scratch/unpacked"; done
for program in polyfit polyfit-batch; do
  binary=$scratch/unpacked/usr/bin/$program
  hardening-check --nocfprotection "$binary" || problem "$program is not hardened"
  if readelf -S "$binary" | grep -q '\.comment'; then problem "$program has a .comment section"; fi
done

# The packaged, hardened command writes every report byte for byte as the
# command that the tests ran.
for input in tests/data/report/mean_of_three.obs tests/data/nist/*.obs; do
  for terms in A1 A1,A2 A1,A2,A5,A7,A9,A11 A1,A2,A5,A7,A9,A11,A13,A15; do
    LC_ALL=C "$release/app/polyfit-batch" --terms "$terms" "$input" >"$scratch/tested" 2>&1 || true
    LC_ALL=C "$scratch/unpacked/usr/bin/polyfit-batch" --terms "$terms" "$input" >"$scratch/packaged" 2>&1 ||
      true
    cmp -s "$scratch/tested" "$scratch/packaged" ||
      problem "the packaged polyfit-batch reports $input with $terms otherwise"
  done
done

if ((problems > 0)); then
  echo "check-install: $problems problem(s)" >&2
  exit 1
fi
echo "install: two identical builds of $(basename "$batch_deb"), $(basename "$windows_deb") and" \
  "$(basename "$web_deb");" \
  "the tree, the desktop entry, the metadata, the MIME type, the manual pages, lintian and" \
  "hardening-check are in order"

#!/usr/bin/env bash
# Fails when a layer includes a header of a layer above it, or when a layer
# that must stay on the standard library reaches for Qt. The layers, from the
# top down; each may include the layers below it and none above:
#
#   app/                 the program polyfit and the batch command
#   ui/   web/           the windows (Qt) and the browser page, side by side
#   messages/            every Greek text: messages, captions, the lab report
#   plot/                the picture of a fit as a scene, and its SVG
#   report/              the text report and the statistics' JSON
#   stats/ numbers/ files/
#                        the statistics of a fit (they know no text, and
#                        may use files/); every text a number becomes; the
#                        replacement of a file in one step
#   engine/              the observation file, the normal equations, the run
#   problems/            the code of every problem, and no text
#
# Everything but ui/ and the program is Qt-free, the batch command included.
#
#   scripts/check-layers.sh [ROOT]      default: the repository this script is in
#
# Prints one line per forbidden include (file:line: the include) and exits 1
# when there is any, 0 when there is none.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

# An include of a layer's header, however it is spelled: "ui/x.h", <ui/x.h>,
# "../ui/x.h".
layer_include() { printf '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\\.\\./)*(%s)/' "$1"; }
# Qt's headers: <QWidget>, <QtCore/QString>, <qglobal.h>.
qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Qt[A-Za-z]*/)?Q[A-Za-z0-9_]*[>"]|^[[:space:]]*#[[:space:]]*include[[:space:]]*<q[a-z0-9_]+\.h>'

status=0
# forbid WHERE WHAT PATTERN: every source file under WHERE (a folder or one
# file) whose includes match PATTERN breaks the layers.
forbid() {
  local where=$1 what=$2 pattern=$3 hits
  [ -e "$where" ] || return 0
  hits=$(grep -rnHE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    "$pattern" "$where" || true)
  if [ -n "$hits" ]; then
    sed -E "s/^([^:]*):([0-9]+):[[:space:]]*/\1:\2: $what: /" <<<"$hits"
    status=1
  fi
}

forbid problems "the problems' vocabulary includes a layer above it" \
  "$(layer_include 'engine|files|numbers|stats|report|plot|messages|ui|app')"
forbid problems "the problems' vocabulary includes Qt" "$qt_include"
forbid engine "the engine includes a layer above it" \
  "$(layer_include 'files|numbers|stats|report|plot|messages|ui|app')"
forbid engine "the engine includes Qt" "$qt_include"
forbid files "the file replacement includes a layer above it" \
  "$(layer_include 'numbers|stats|report|plot|messages|ui|app')"
forbid files "the file replacement includes Qt" "$qt_include"
forbid numbers "the number texts include a layer above them" \
  "$(layer_include 'files|stats|report|plot|messages|ui|app')"
forbid numbers "the number texts include Qt" "$qt_include"
# stats/ is the one layer below the windows that may use Boost.Math's
# headers; the statistics know numbers, not their texts.
forbid stats "the statistics include a layer above them" \
  "$(layer_include 'numbers|report|plot|messages|ui|app')"
forbid stats "the statistics include Qt" "$qt_include"
forbid report "the report includes a layer above it" "$(layer_include 'plot|messages|ui|app')"
forbid report "the report includes Qt" "$qt_include"
forbid plot "the plot layer includes a layer above it" "$(layer_include 'messages|ui|app')"
forbid plot "the plot layer includes Qt" "$qt_include"
forbid messages "the texts include a layer above them" "$(layer_include 'ui|app')"
forbid messages "the texts include Qt" "$qt_include"
forbid ui "the windows include the program" "$(layer_include 'app')"
# The batch command draws its SVG with plot/, which is Qt-free.
forbid app/polyfit_batch.cpp "the batch command includes the windows" "$(layer_include 'ui')"
forbid app/polyfit_batch.cpp "the batch command includes Qt" "$qt_include"
# The browser page sits on top beside the windows: Qt-free, none of the
# windows' code (their captions are in messages/), no program's code.
forbid web "the page includes Qt" "$qt_include"
forbid web "the page includes the windows" "$(layer_include 'ui')"
forbid web "the page includes the program" "$(layer_include 'app')"
exit $status

#!/usr/bin/env bash
# The layer check, run on scratch copies of the source folders: the tree as it
# is passes, an include the layers allow passes, and each forbidden include
# planted in one file fails the check, which names that file and line.
#
#   check_layers_test.sh CHECK SOURCE_ROOT
set -uo pipefail
check=$1
source_root=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

fresh_copy() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  for layer in problems engine files numbers stats report plot messages ui app web; do
    [ -d "$source_root/$layer" ] && cp -R "$source_root/$layer" "$scratch/tree/"
  done
  # Every layer gets a file to plant into, whether or not it exists yet.
  for layer in problems engine files numbers stats report plot messages ui app web; do
    mkdir -p "$scratch/tree/$layer"
    printf '#pragma once\n' >"$scratch/tree/$layer/planted.h"
  done
  [ -f "$scratch/tree/app/polyfit_batch.cpp" ] || printf 'int main() {}\n' \
    >"$scratch/tree/app/polyfit_batch.cpp"
}

fresh_copy
"$check" "$scratch/tree" >"$scratch/out" 2>&1 || fail "the tree as it is: $(cat "$scratch/out")"

# file | the line planted at its end
allowed=(
  'engine/planted.h|#include "engine/fit_state.h"'
  'engine/planted.h|// #include "ui/form1.h" is never needed here'
  'engine/planted.h|#include <vector>'
  'problems/planted.h|#include <functional>'
  'engine/planted.h|#include "problems/diagnosis.h"'
  'report/planted.h|#include "engine/fit_state.h"'
  'files/planted.h|#include "engine/problems.h"'
  'report/planted.h|#include "files/planted.h"'
  'report/planted.h|#include "numbers/planted.h"'
  'plot/planted.h|#include "numbers/planted.h"'
  'messages/planted.h|#include "numbers/planted.h"'
  'numbers/planted.h|#include "engine/number_conversion.h"'
  'plot/planted.h|#include "files/planted.h"'
  'plot/planted.h|#include "engine/fit_state.h"'
  'stats/planted.h|#include "engine/fit_state.h"'
  'plot/planted.h|#include "stats/planted.h"'
  'messages/planted.h|#include "plot/planted.h"'
  'messages/planted.h|#include "engine/fit_state.h"'
  'ui/planted.h|#include "messages/message.h"'
  'ui/planted.h|#include "plot/planted.h"'
  'ui/planted.h|#include <QWidget>'
  'app/planted.h|#include "ui/form1.h"'
  'web/planted.h|#include "messages/captions.h"'
  'web/planted.h|#include "plot/planted.h"'
)
forbidden=(
  'problems/planted.h|#include "engine/fit_state.h"'
  'problems/planted.h|#include "messages/message.h"'
  'problems/planted.h|#include <QString>'
  'engine/planted.h|#include "messages/message_text.h"'
  'engine/planted.h|#include "report/report_writer.h"'
  'engine/planted.h|#include "ui/form1.h"'
  'engine/planted.h|  #  include <app/main.h>'
  'engine/planted.h|#include "plot/planted.h"'
  'engine/planted.h|#include "../report/report_writer.h"'
  'engine/planted.h|#include <QString>'
  'report/planted.h|#include "ui/form1.h"'
  'report/planted.h|#include "app/planted.h"'
  'report/planted.h|#include "plot/planted.h"'
  'report/planted.h|#include <QtCore/QString>'
  'report/planted.h|#include "messages/message.h"'
  'plot/planted.h|#include "messages/planted.h"'
  'plot/planted.h|#include "ui/form1.h"'
  'plot/planted.h|#include "app/planted.h"'
  'plot/planted.h|#include <QPainter>'
  'plot/planted.h|#include <qglobal.h>'
  'messages/planted.h|#include "ui/form1.h"'
  'messages/planted.h|#include "app/planted.h"'
  'messages/planted.h|#include <QString>'
  'ui/planted.h|#include "app/planted.h"'
  'engine/planted.h|#include "stats/planted.h"'
  'engine/planted.h|#include "files/planted.h"'
  'files/planted.h|#include "report/report_writer.h"'
  'files/planted.h|#include "plot/planted.h"'
  'files/planted.h|#include <QFile>'
  'stats/planted.h|#include "plot/planted.h"'
  'stats/planted.h|#include "numbers/planted.h"'
  'engine/planted.h|#include "numbers/planted.h"'
  'numbers/planted.h|#include "report/report_writer.h"'
  'numbers/planted.h|#include "plot/planted.h"'
  'numbers/planted.h|#include "stats/planted.h"'
  'numbers/planted.h|#include <QString>'
  'stats/planted.h|#include <QString>'
  'app/polyfit_batch.cpp|#include "ui/form1.h"'
  'app/polyfit_batch.cpp|#include <QCoreApplication>'
  'web/planted.h|#include "ui/texts.h"'
  'web/planted.h|#include <QString>'
  'web/planted.h|#include "app/planted.h"'
)

plant() {  # FILE LINE: a fresh copy with LINE appended to FILE
  fresh_copy
  printf '%s\n' "$2" >>"$scratch/tree/$1"
}

for case in "${allowed[@]}"; do
  file=${case%%|*} line=${case#*|}
  plant "$file" "$line"
  "$check" "$scratch/tree" >"$scratch/out" 2>&1 ||
    fail "$file: '$line' is allowed, yet the check failed: $(cat "$scratch/out")"
done

for case in "${forbidden[@]}"; do
  file=${case%%|*} line=${case#*|}
  plant "$file" "$line"
  number=$(wc -l <"$scratch/tree/$file")
  if "$check" "$scratch/tree" >"$scratch/out" 2>&1; then
    fail "$file: '$line' passed the check"
  elif ! grep -qF "$file:$number:" "$scratch/out"; then
    fail "$file: '$line' failed the check without naming $file:$number: $(cat "$scratch/out")"
  fi
done

[ "$failures" -eq 0 ] && echo "the layer check passes the tree and what it allows, fails each planted include"
exit $((failures > 0))

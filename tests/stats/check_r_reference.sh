#!/bin/sh
# Runs tests/stats/r_reference.R again and compares what R says now with the
# recorded file, number by number to 1e-10 of each: the recorded references
# stay R's own. Skips (77) where R is not installed.
#
#   check_r_reference.sh SCRIPT DATA-FOLDER
set -eu
command -v Rscript >/dev/null 2>&1 || { echo "Rscript is not installed"; exit 77; }
fresh=$(mktemp)
trap 'rm -f "$fresh"' EXIT
Rscript "$1" "$2" >"$fresh" 2>/dev/null
awk -v recorded="$2/r_reference.txt" '
  {
    if ((getline line < recorded) <= 0) { print "the record ends before line " NR; bad = 1; exit }
    n = split(line, old, " ")
    if (n != NF) { print "line " NR ": " NF " fields now, " n " recorded"; bad = 1; next }
    for (i = 1; i <= NF; i++) {
      if ($i == old[i]) continue
      if (i <= 2 || $i == "NA" || old[i] == "NA") { print "line " NR ": " $i " now, " old[i] " recorded"; bad = 1; continue }
      d = $i - old[i]; if (d < 0) d = -d
      m = old[i] < 0 ? -old[i] : old[i]
      if (d > 1e-10 * m) { print "line " NR ": " $i " now, " old[i] " recorded"; bad = 1 }
    }
  }
  END {
    if (!bad && (getline line < recorded) > 0) { print "the record has more lines than R gives"; bad = 1 }
    exit bad
  }' "$fresh"

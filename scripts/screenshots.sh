#!/usr/bin/env bash
# Works one whole fit with the mouse on a virtual display and photographs the
# three windows and the information notice into docs/. Every click goes to
# the place of its control in twips (15 twips a pixel at 96 DPI), as a user
# would click it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/release}

if [ "${1:-}" != "--inside" ]; then
  scripts/install-deps.sh screenshots
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build" -j "$(nproc)" --target polyfit
  exec xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" "$0" --inside
fi

work=$(mktemp -d /tmp/polyfit.XXXXXX)
trap 'rm -rf "$work"' EXIT
cat >"$work/parabola.txt" <<'DATA'
Βολή σφαίρας
1
0, 1.02
0.5, 2.31
1, 3.08
1.5, 3.37
2, 3.11
2.5, 2.42
3, 1.18
999, 0
DATA

# Greek numbers: a comma as decimal separator. The program starts in the
# data's folder, where the file dialog first opens; the folders the dialogs
# remember go to the scratch folder, not to the user's settings.
program_file=$PWD/$build/app/polyfit
(cd "$work" && LANG=el_GR.UTF-8 XDG_CONFIG_HOME="$work/.config" exec "$program_file") &
program=$!

# The visible window of the program with this exact caption. xdotool's own
# name search cannot match Greek, so the captions are compared here.
window_named() {
  local tries window
  for tries in $(seq 50); do
    for window in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
      if [ "$(xdotool getwindowname "$window")" = "$1" ]; then
        echo "$window"
        return
      fi
    done
    sleep 0.2
  done
  echo "no window \"$1\"" >&2
  exit 1
}
# Clicks the middle of a control given in twips within window $1.
click() {
  local window=$1 left=$2 top=$3 width=$4 height=$5
  xdotool mousemove --window "$window" $(((left + width / 2) / 15)) $(((top + height / 2) / 15)) \
    click 1
  sleep 0.5
}
# Types a path into the file dialog that is open now and accepts it.
answer_dialog() {
  sleep 1
  xdotool type --delay 15 "$1"
  sleep 0.3
  xdotool key Return
  sleep 0.7
}
shoot() { import -window "$1" "docs/$2"; }

main=$(window_named "Πολυωνυμική προσαρμογή δεδομένων")
xdotool windowmove "$main" 10 10
sleep 0.5
for k in 1 2 5; do  # A1, A2 X, A5 X^2
  click "$main" 240 $((120 + 360 * (k - 1))) 972 252
done
click "$main" 7320 120 2292 372   # Βάλε αρχείο εισόδου
dialog=$(window_named "Άνοιγμα")
sleep 0.5
shoot "$dialog" file-dialog.png
answer_dialog "$work/parabola.txt"
click "$main" 7320 960 2292 372   # Βάλε αρχείο εξόδου
answer_dialog "$work/report.txt"
click "$main" 7320 2280 2292 372  # Υπολόγισε συντελεστές
shoot "$main" main-window.png

click "$main" 7320 2760 2295 372  # Δείξε υπόλοιπα
residuals=$(window_named "Υπόλοιπα")
xdotool windowmove "$residuals" 780 10
sleep 0.5
shoot "$residuals" residuals-window.png

click "$main" 7320 3240 2295 372  # Γράφημα
plot=$(window_named "Γράφημα")
xdotool windowsize "$plot" 900 640
xdotool windowmove "$plot" 600 300
sleep 0.8
shoot "$plot" plot-window.png
# The table tab, with rows 2 to 5 selected for copying.
xdotool mousemove --window "$plot" 125 23 click 1
sleep 0.5
xdotool mousemove --window "$plot" 200 88 click 1
xdotool keydown shift mousemove --window "$plot" 200 136 click 1 keyup shift
sleep 0.5
shoot "$plot" plot-table.png
# The picture again, with the bands and the marked observations asked for,
# then the normal Q-Q view of the residuals.
xdotool mousemove --window "$plot" 50 23 click 1
sleep 0.3
xdotool mousemove --window "$plot" 18 590 click 1
xdotool mousemove --window "$plot" 284 590 click 1
sleep 0.8
shoot "$plot" plot-bands.png
xdotool mousemove --window "$plot" 397 23 click 1
sleep 0.8
shoot "$plot" plot-quantiles.png

click "$main" 9720 3240 1215 372  # Στατιστικά
statistics=$(window_named "Στατιστικά")
xdotool windowsize "$statistics" 820 420
xdotool windowmove "$statistics" 10 470
sleep 0.8
shoot "$statistics" statistics-window.png
# The model comparison's tab.
xdotool mousemove --window "$statistics" 347 72 click 1
sleep 0.5
shoot "$statistics" statistics-models.png
xdotool key Escape
sleep 0.3

click "$main" 7320 3720 2295 375  # Γράψε στο αρχείο
test -s "$work/report.txt" || { echo "no report was written" >&2; exit 1; }

click "$main" 7320 5280 2295 375  # Βοήθεια
help=$(window_named "Βοήθεια")
xdotool windowmove "$help" 10 470
sleep 0.5
shoot "$help" help-window.png

click "$main" 7080 4680 2775 375  # Πληροφορίες/άδεια/περιορισμοί
notice=$(window_named "polyfit")
shoot "$notice" information-notice.png
xdotool key Return  # the box holds the focus: OK
sleep 0.5

# The data window, as a Greek spreadsheet's CSV opens in it for its roles to
# be confirmed.
cp tests/data/tables/pendulum-semicolon-utf8.csv "$work/"
click "$main" 7320 120 2292 372   # Βάλε αρχείο εισόδου
answer_dialog "$work/pendulum-semicolon-utf8.csv"
data=$(window_named "Δεδομένα")
xdotool windowsize "$data" 800 420
xdotool windowmove "$data" 10 470
sleep 0.8
shoot "$data" data-window.png
xdotool key Escape
sleep 0.3

click "$main" 7320 5880 2292 372  # Τελείωσε
wait "$program"
echo "Report written:"
cat "$work/report.txt"

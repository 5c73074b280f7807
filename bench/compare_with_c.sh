#!/usr/bin/env bash
# Whole-process comparison on the largest file the format allows (32 766
# two-variable records, all fifteen terms): polyfit-batch, writing its full
# report to a file, against the hand-written C program lapack_fit (strtod,
# normal equations, LAPACK's packed Cholesky, three lines of output). The two
# run alternately, so that a change in the machine's load falls on both; the
# ratio is that of the medians, and the spread is that of the ratios of the
# pairs, first and third quartile.
#
#   bench/compare_with_c.sh [build folder] [pairs]    defaults: build/release, 31
#
# A second round on a file of 20 records compares the start-up cost: there
# polyfit-batch writes its report to standard output, since replacing a file
# safely (flushed to the disk, then renamed) is no start-up cost and the C
# program writes no file at all.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
pairs=${2:-31}
batch="$build/app/polyfit-batch"
c_program="$build/bench/lapack_fit"
for tool in "$batch" "$c_program" "$build/bench/make_largest_file"; do
  [ -x "$tool" ] || { echo "missing $tool: build the benchmarks first" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_largest_file" "$work/largest.txt"
{ head -n 22 "$work/largest.txt"; echo "999, 0, 0"; } >"$work/small.txt"
terms=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15

# Microseconds of one run, output discarded.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo $(((${end/./} - ${start/./})))
}

# Prints "median_c median_batch ratio q1 q3" for one input file; with a third
# argument "stdout" the report goes to standard output instead of a file.
compare() {
  local input=$1 n=$2 i
  local -a output=(--output "$work/report.txt")
  [ "${3:-}" = stdout ] && output=()
  local -a c_times=() batch_times=() ratios=()
  # One unmeasured run of each brings the files and programs into the cache.
  "$c_program" "$input" >/dev/null
  "$batch" --terms "$terms" "${output[@]}" "$input" >/dev/null
  for ((i = 0; i < n; i++)); do
    local c b
    c=$(elapsed "$c_program" "$input")
    b=$(elapsed "$batch" --terms "$terms" "${output[@]}" "$input")
    c_times+=("$c")
    batch_times+=("$b")
    ratios+=("$(awk -v b="$b" -v c="$c" 'BEGIN { printf "%.4f", b / c }')")
  done
  local median_c median_b q1 q3
  median_c=$(printf '%s\n' "${c_times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  median_b=$(printf '%s\n' "${batch_times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  read -r q1 q3 < <(printf '%s\n' "${ratios[@]}" | sort -g |
    awk '{ v[NR] = $1 } END { print v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }')
  awk -v c="$median_c" -v b="$median_b" -v q1="$q1" -v q3="$q3" \
    'BEGIN { printf "%d %d %.3f %.3f %.3f\n", c, b, b / c, q1, q3 }'
}

report() {
  local label=$1 c b ratio q1 q3
  read -r c b ratio q1 q3
  printf '%-28s lapack_fit %7.2f ms  polyfit-batch %7.2f ms  ratio %s (pairs: %s … %s)\n' \
    "$label" "$(awk -v v="$c" 'BEGIN { print v / 1000 }')" \
    "$(awk -v v="$b" 'BEGIN { print v / 1000 }')" "$ratio" "$q1" "$q3"
}

echo "$(nproc) cores; $pairs pairs, run alternately"
compare "$work/largest.txt" "$pairs" | report "largest file (32 766 records)"
compare "$work/small.txt" "$pairs" stdout | report "start-up: 20 records, stdout"

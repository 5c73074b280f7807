#!/usr/bin/env bash
# What --json costs the whole command on the largest file the format allows
# (32 766 two-variable records, all fifteen terms): the median wall time of
# polyfit-batch with the report alone and with the statistics beside it,
# runs of the two interleaved so that a busy machine slows both alike.
#
#   bench/json_cost.sh BUILD [RUNS]      BUILD: a configured, built folder; RUNS: 21
set -euo pipefail
build=$1 runs=${2:-21}
batch=$build/app/polyfit-batch
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/bench/make_largest_file" "$scratch/largest.txt"
terms=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
time_one() {
  local start end
  start=$(date +%s%N)
  "$batch" --terms "$terms" "$scratch/largest.txt" --output "$scratch/report.txt" "$@" 2>/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
plain=() json=()
for ((i = 0; i < runs; i++)); do
  plain+=("$(time_one)")
  json+=("$(time_one --json "$scratch/fit.json" --at 0.5,0.25)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
p=$(median "${plain[@]}") j=$(median "${json[@]}")
echo "report alone:        $((p / 1000)).$(((p % 1000) / 100)) ms (median of $runs)"
echo "report and --json:   $((j / 1000)).$(((j % 1000) / 100)) ms"
awk -v p="$p" -v j="$j" 'BEGIN { printf "ratio:               %.2f (at most 1.30)\n", j / p }'

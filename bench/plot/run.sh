#!/usr/bin/env bash
# Whole-run benchmark of concord-plot on a large generated table of concord-chance
# (about 600,000 rows: 80 compared pairs x 6 measures, lists of about 20,000 genes a
# direction) and on the same rows as a bare concord report. Reports wall and CPU
# time and peak resident memory of each run (best of RUNS, default 3).
#
#   bench/plot/run.sh [path/to/concord-plot]      (default: plot/concord-plot)
#
# Data goes to bench/data/plot (not committed) and is generated once.
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=${1:-plot/concord-plot}
data=bench/data/plot
runs=${RUNS:-3}
python=/usr/bin/python3
[[ -x $python ]] || python=python3
[[ -x /usr/bin/time ]] || { echo "run.sh: needs /usr/bin/time (Debian package time)" >&2; exit 1; }

mkdir -p "$data"
table=$data/table.tsv report=$data/report.tsv
[[ -s $table ]] || $python bench/plot/make_table.py 80 20000 >"$table"
# The bare report: the same rows without n and the chance columns.
[[ -s $report ]] || cut -f 1-8,10-16 "$table" >"$report"
export MPLCONFIGDIR=$data/mplconfig

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf "%-44s %9s %7s %7s %7s\n" run rows "wall s" "cpu s" "RSS MB"
measure() {  # measure <label> <input> <concord-plot arguments...>
  local label=$1 input=$2 times="" wall cpu kb
  shift 2
  for ((i = 0; i < runs; i++)); do
    times+=$(/usr/bin/time -f "%e %U %S %M" $python "$tool" "$@" "$input" 2>&1 >/dev/null | tail -n 1)$'\n'
  done
  # The best wall and CPU time, the largest peak memory.
  read -r wall cpu kb < <(awk 'NF { c = $2 + $3; if (w == "" || $1 < w) w = $1; if (b == "" || c < b) b = c
                                    if ($4 > r) r = $4 } END { print w, b, r }' <<<"$times")
  printf "%-44s %9d %7.2f %7.2f %7.0f\n" "$label" $(($(wc -l <"$input") - 1)) "$wall" "$cpu" $((kb / 1024))
}
measure "tiny report, PNG (interpreter, matplotlib)" tests/plot/small_report.tsv -o "$scratch/tiny.png"
measure "chance table, read only (--list)" "$table" --list
measure "chance table, 4 panels, PNG" "$table" --panels 1-4 -o "$scratch/four.png"
measure "chance table, 2 measures, 6 panels, PDF" "$table" --measures p,fc --match S1_ -o "$scratch/p-fc.pdf"
measure "chance table, all 80 panels, 14-page PDF" "$table" -o "$scratch/all.pdf"
measure "bare report, all 80 panels, 14-page PDF" "$report" -o "$scratch/bare.pdf"

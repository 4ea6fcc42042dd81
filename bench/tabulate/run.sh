#!/usr/bin/env bash
# Whole-run benchmark of tabulate: generates three trees with 20 sample names
# and 20,000 reference sequences (below), and reports output throughput and
# peak RSS.
#
#   bench/tabulate/run.sh [path/to/tabulate]     (default build/release/tabulate/tabulate)
#
# Data goes to bench/data/tabulate (not committed) and is generated once.
set -euo pipefail
cd "$(dirname "$0")/../.."
tool=${1:-build/release/tabulate/tabulate}
data=bench/data/tabulate
runs=${RUNS:-3}

[[ -x $tool ]] || { echo "run.sh: no tabulate at $tool (build it first)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "run.sh: needs /usr/bin/time (Debian package time)" >&2; exit 1; }

# 2groups and 8groups: every group compares all 20 samples (19 comparisons), so the
# run reads about twice the bytes it writes. sparse: 14 groups of 3 comparisons each,
# the same wide lines (all 20 names occur), mostly empty cells: output-bound.
declare -A shape=([2groups]="--exps 2" [8groups]="--exps 8" [sparse]="--exps 14 --comparisons 3 --seed 11")
printf "%-8s %7s %9s %9s %9s %11s %11s %9s\n" tree "in MB" "out MB" "wall s" "cpu s" "MB/s wall" "MB/s cpu" "RSS MB"
for size in 2groups 8groups sparse; do
  dir=$data/$size
  # shellcheck disable=SC2086
  [[ -f $dir/refseq_mapping.tsv ]] || python3 bench/tabulate/generate.py "$dir" ${shape[$size]} >/dev/null
  in_mb=$(du -sm --apparent-size "$dir" | cut -f1)
  out_bytes=$("$tool" "$dir/refseq_mapping.tsv" "$dir/tree" | wc -c)
  # One line per run: wall, user + sys, max RSS (KB); the best times and the largest RSS count.
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f '%e %U %S %M' "$tool" "$dir/refseq_mapping.tsv" "$dir/tree" 2>&1 >/dev/null | tail -n 1
  done | awk -v size="$size" -v in_mb="$in_mb" -v out="$out_bytes" '
    { cpu = $2 + $3
      if (NR == 1 || $1 < wall) wall = $1
      if (NR == 1 || cpu < best) best = cpu
      if ($4 > rss) rss = $4 }
    END { mb = out / 1e6
          printf "%-8s %7d %9.1f %9.2f %9.2f %11.0f %11.0f %9.1f\n",
                 size, in_mb, mb, wall, best, mb / wall, mb / best, rss / 1024 }'
done

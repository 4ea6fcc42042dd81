#!/usr/bin/env bash
# Whole-run benchmark of tabulate: generates two trees of the same group
# shape (20 sample names, 20,000 reference sequences, 19 comparisons per
# group) with 2 and 8 groups, and reports output throughput and peak RSS.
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

declare -A exps=([2groups]=2 [8groups]=8)
printf "%-8s %7s %9s %9s %9s %11s %11s %9s\n" tree "in MB" "out MB" "wall s" "cpu s" "MB/s wall" "MB/s cpu" "RSS MB"
for size in 2groups 8groups; do
  dir=$data/$size
  [[ -f $dir/refseq_mapping.tsv ]] || python3 bench/tabulate/generate.py "$dir" --exps "${exps[$size]}" >/dev/null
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

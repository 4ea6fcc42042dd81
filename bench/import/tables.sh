#!/usr/bin/env bash
# Speed and memory of concord-import --tables: N generated result tables of G genes each
# (make_tables.py; default 200 x 60,000, a mix of DESeq2, edgeR, limma, Seurat and scanpy
# tables, CSV and TSV, every fifth gzipped) imported in one run. Reports wall time, CPU
# time (user + sys of R and its workers) and peak resident memory: that of the largest
# process (/usr/bin/time -v) and the peak of the sum over R and its worker processes
# (sampled every 0.2 s; proportional set sizes, so that a page the forked workers share
# with R counts once). Data are generated under
# bench/data/import/ (git-ignored). Target: 200 x 60,000 in at most 60 s and 1 GB.
# CONCORD_JOBS sets the number of workers (default: one per core).
#
#   bench/import/tables.sh [N] [G]
set -euo pipefail
cd "$(dirname "$0")/../.."
n=${1:-200}
g=${2:-60000}
data=bench/data/import/tables-${n}x$g
[[ -f $data/sheet.tsv ]] || /usr/bin/python3 bench/import/make_tables.py "$data" "$n" "$g"
import=$PWD/import/concord-import
log=$(mktemp)
rm -rf "$data/out"
peak=$(mktemp)
(cd "$data" && exec setsid /usr/bin/time -v "$import" --tables --sheet sheet.tsv -o out t*.csv* t*.tsv* 2>"$log" >/dev/null) &
pid=$!
# The sum of the proportional set sizes in the run's process group, at its highest.
(max=0; while kill -0 "$pid" 2>/dev/null; do
   sum=$(for p in $(pgrep -g "$pid"); do cat "/proc/$p/smaps_rollup" 2>/dev/null; done |
         awk '/^Pss:/ {s += $2} END {print s + 0}' || true)
   if ((sum > max)); then max=$sum; echo "$max" >"$peak"; fi
   sleep 0.2
 done) &
sampler=$!
wait "$pid" || { cat "$log" >&2; exit 1; }
wait "$sampler" || true
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$log")
rss=$(awk -F': ' '/Maximum resident set size/ {print int($2 / 1024)}' "$log")
cpu=$(awk -F': ' '/User time|System time/ {s += $2} END {printf "%.1f", s}' "$log")
sum=$(($(cat "$peak" 2>/dev/null || echo 0) / 1024))
mb=$(du -sm --apparent-size "$data" --exclude=out | cut -f1)
files=$(find "$data/out/tree" -type f | wc -l)
rm -f "$log" "$peak"
printf 'tables\tgenes\tinput_MB\tjobs\twall_s\tCPU_s\tpeak_RSS_MB\tpeak_PSS_sum_MB\tfiles_written\n'
printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$g" "$mb" "${CONCORD_JOBS:-$(nproc)}" "$wall" "$cpu" "$rss" "$sum" "$files"

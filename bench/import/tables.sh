#!/usr/bin/env bash
# Speed and memory of concord-import --tables: N generated result tables of G genes each
# (make_tables.py; default 200 x 60,000, a mix of DESeq2, edgeR, limma, Seurat and scanpy
# tables, CSV and TSV, every fifth gzipped) imported in one run. Reports wall time and
# peak resident memory (/usr/bin/time -v). Data are generated under bench/data/import/
# (git-ignored). Target: 200 x 60,000 in at most 60 s and 1 GB.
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
(cd "$data" && /usr/bin/time -v "$import" --tables --sheet sheet.tsv -o out t*.csv* t*.tsv* 2>"$log" >/dev/null) ||
  { cat "$log" >&2; exit 1; }
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$log")
rss=$(awk -F': ' '/Maximum resident set size/ {print int($2 / 1024)}' "$log")
mb=$(du -sm --apparent-size "$data" --exclude=out | cut -f1)
files=$(find "$data/out/tree" -type f | wc -l)
rm -f "$log"
printf 'tables\tgenes\tinput_MB\twall_s\tpeak_RSS_MB\tfiles_written\n%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$g" "$mb" "$wall" "$rss" "$files"

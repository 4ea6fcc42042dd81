#!/usr/bin/env bash
# Wall time, CPU time and peak resident memory (/usr/bin/time -v) of concord-import
# --counts on a generated matrix (make_counts.py: 60,000 genes x 500 samples, ten
# treatments of 25 samples each against 250 controls, ten comparisons), generated under
# bench/data/import/ (git-ignored).
#
#   bench/import/counts.sh [IMPORTER [SAMPLES [GENES]]]   (default: this tree's importer)
set -euo pipefail
cd "$(dirname "$0")/../.."
importer=${1:-import/concord-import}
samples=${2:-500}
genes=${3:-60000}
data=bench/data/import/counts$samples-$genes
[[ -f $data/counts.tsv ]] || /usr/bin/python3 bench/import/make_counts.py "$data" "$samples" "$genes"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
/usr/bin/time -v "$importer" --counts --sheet "$data/sheet.tsv" --comparisons "$data/comparisons.tsv" \
  -o "$out/tree" "$data/counts.tsv" 2>&1 >/dev/null |
  grep -E 'done|Elapsed|User time|System time|Maximum resident'

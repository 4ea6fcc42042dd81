#!/usr/bin/env bash
# Do DESeq2, edgeR (quasi-likelihood) and limma-voom agree on real counts? Their tables
# of NOISeq's Marioni data (marioni_tables.R) imported with --tables as three methods of
# one experiment; concord -compare_normmethods and concord-chance -summary say how far
# each pair of methods agrees (POG and chance's expected POG at 2L = 200, measure p).
#
#   examples/tables/marioni.sh OUT
# Exits 77 when R or one of DESeq2, edgeR, limma, NOISeq, org.Hs.eg.db is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[[ $# -eq 1 ]] || { echo "usage: $0 OUT" >&2; exit 2; }
out=$1
build=$here/../../build/release
concord=${CONCORD:-$build/concord/concord}
chance=${CONCORD_CHANCE:-$build/chance/concord-chance}
packages='c("limma", "edgeR", "DESeq2", "NOISeq", "org.Hs.eg.db", "RSQLite")'
if ! command -v Rscript >/dev/null ||
   ! Rscript --vanilla -e "quit(status = !all(sapply($packages, requireNamespace, quietly = TRUE)))" 2>/dev/null; then
  echo "SKIPPED: R or DESeq2, edgeR, limma, NOISeq, org.Hs.eg.db is missing (Debian: r-bioc-deseq2 r-bioc-edger r-bioc-limma r-bioc-noiseq r-bioc-org.hs.eg.db)"
  exit 77
fi
rm -rf "$out/marioni"
mkdir -p "$out/marioni"
Rscript --vanilla "$here/marioni_tables.R" "$out/marioni/tables"
(cd "$out/marioni/tables" && "$here/../../import/concord-import" --tables --sheet sheet.tsv -o ../import \
  deseq2.csv edger_ql.csv limma_voom.csv)
"$concord" -compare_normmethods "$out/marioni/import/tree" 100 >"$out/marioni/concord.tsv" 2>/dev/null
"$chance" -summary_2L 200 -compare_normmethods "$out/marioni/import/tree" 100 >"$out/marioni/chance.tsv" 2>/dev/null
echo "marioni: methods at 2L = 200, measure p: POG (concord), expected POG by chance and the probability of as much (concord-chance)"
awk -F'\t' 'NR == 1 { for (i = 1; i <= NF; i++) c[$i] = i; next }
  $4 == "p" && $8 == "p" && $c["2L"] == 200 { printf "marioni: %s vs %s\tPOG %s\tchance %s\tPValue %s\n", $2, $6, $c["POG"], $c["ExpectedPOG"], $c["PValue"] }' \
  "$out/marioni/chance.tsv"

#!/usr/bin/env bash
# Builds the simulated RNA-seq example (the counts are simulated; see simulate_counts.R)
# beside the GSE781 array example of examples/make_real.sh:
#   OUT/rnaseq/input/     counts.tsv.gz, sheet.tsv, comparisons.tsv, truth.tsv
#   OUT/rnaseq/counts/    concord-import --counts --gene-ids entrez: tree/ (RNAseq_siteA,
#                         RNAseq_siteB; tmm) and refseq_mapping.tsv (column RNAseq)
#   OUT/rnaseq/across/    GSE781's two arrays and both RNA-seq sites in one tree, built by
#                         the importer alone: the arrays imported with --norm
#                         quantile=standard, the counts added with --into and --norm
#                         tmm=standard (concord pairs platforms within one normalization
#                         name); refseq_mapping.tsv holds HGU133A, HGU133B and RNAseq
# With concord (CONCORD=path, else build/release's or the one on PATH) it then prints the
# agreement between the sites and across platforms; --grid also simulates and imports at
# several depths and numbers of replicates and writes the agreement of each into
# OUT/rnaseq/grid.tsv (some minutes). An example that exists already is kept.
#
#   examples/rnaseq/make_rnaseq.sh [--grid] OUT
#   examples/rnaseq/make_rnaseq.sh --check OUT    build afresh and compare with examples/rnaseq/SHA256SUMS
#   examples/rnaseq/make_rnaseq.sh --update OUT   build afresh and rewrite examples/rnaseq/SHA256SUMS
# Exits 77 when R, limma, edgeR, org.Hs.eg.db or the GSE781 data are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=build
if [[ ${1-} == --grid || ${1-} == --check || ${1-} == --update ]]; then
  mode=${1#--}
  shift
fi
[[ $# -eq 1 ]] || { echo "usage: $0 [--grid|--check|--update] OUT" >&2; exit 2; }
out=$1
import=$here/../../import/concord-import
concord=${CONCORD:-$here/../../build/release/concord/concord}
[[ -x $concord ]] || concord=$(command -v concord || true)

packages='c("limma", "edgeR", "org.Hs.eg.db")'
if ! command -v Rscript >/dev/null ||
   ! Rscript --vanilla -e "quit(status = !all(sapply($packages, requireNamespace, quietly = TRUE)))" 2>/dev/null; then
  echo "SKIPPED: R, limma, edgeR or org.Hs.eg.db is missing (Debian: r-bioc-limma r-bioc-edger r-bioc-org.hs.eg.db)"
  exit 77
fi
"$here/../make_real.sh" "$out"
gse781=$(Rscript --vanilla -e 'cat(system.file("extdata", "GSE781_family.soft.gz", package = "GEOquery"))')
array=$out/gse781/tree/HGU133A_GSE781/given/ccRCC_vs_normal
rna=$out/rnaseq

# simulate_and_import DIR [simulate_counts.R options]: DIR/input and DIR/counts.
simulate_and_import() {
  local dir=$1
  shift
  Rscript --vanilla "$here/simulate_counts.R" "$@" "$array" "$dir/input"
  "$import" --counts --gene-ids entrez --sheet "$dir/input/sheet.tsv" --comparisons "$dir/input/comparisons.tsv" \
    -o "$dir/counts" "$dir/input/counts.tsv.gz"
}

# across DIR: DIR/across, GSE781 and DIR's counts imported into one tree.
across() {
  local dir=$1
  rm -rf "$dir/across"
  "$import" --norm quantile=standard --sheet "$here/../real/gse781/sheet.tsv" \
    --comparisons "$here/../real/gse781/comparisons.tsv" -o "$dir/across" "$gse781"
  "$import" --counts --gene-ids entrez --norm tmm=standard --sheet "$dir/input/sheet.tsv" \
    --comparisons "$dir/input/comparisons.tsv" --into "$dir/across" "$dir/input/counts.tsv.gz"
}

# pog DIR N: the percentages of overlapping genes at N genes per direction (2L = 2N),
# measure p: between the two sites, and RNAseq_siteA against HG-U133A.
pog() {
  local dir=$1 n=$2
  local row='$4 == "p" && $9 == 2 * n { printf "%.1f", $14 }'
  "$concord" -compare_sites "$dir/counts/tree" "$n" 2>/dev/null | awk -F"\t" -v n="$n" "$row"
  printf '\t'
  local pair='($1 == "HGU133A_GSE781" && $5 == "RNAseq_siteA") || ($1 == "RNAseq_siteA" && $5 == "HGU133A_GSE781")'
  "$concord" -compare_platforms_with_refseq_mapping "$dir/across/refseq_mapping.tsv" "$dir/across/tree" "$n" \
    2>/dev/null | awk -F"\t" -v n="$n" "($pair) && $row"
}

[[ $mode == check || $mode == update ]] && rm -rf "$rna"
if [[ ! -d $rna/counts ]]; then
  rm -rf "$rna"
  echo "make_rnaseq: simulated counts (20 million reads, 5 tumour and 5 normal samples per site) in $rna"
  simulate_and_import "$rna"
  across "$rna"
fi
# Every file of the example but the gzipped counts (their text is in the tree), in a fixed order.
manifest() {
  (cd "$out" && find rnaseq/input rnaseq/counts rnaseq/across -type f ! -name '*.gz' -print0 |
    LC_ALL=C sort -z | xargs -0 sha256sum)
}
case $mode in
  update)
    manifest >"$here/SHA256SUMS"
    echo "make_rnaseq: wrote $here/SHA256SUMS"
    exit 0
    ;;
  check)
    if ! diff <(manifest) "$here/SHA256SUMS"; then
      echo "make_rnaseq: FAILED: the rebuilt example differs from examples/rnaseq/SHA256SUMS (lines above)" >&2
      exit 1
    fi
    echo "make_rnaseq: the example equals examples/rnaseq/SHA256SUMS"
    exit 0
    ;;
esac
[[ -n $concord ]] || { echo "make_rnaseq: concord not found (CONCORD=path): no agreement shown"; exit 0; }
echo "make_rnaseq: POG (measure p) at 2L = 200 and 1000: sites A and B; RNA-seq site A against HG-U133A"
printf '2L=200\t%s\n2L=1000\t%s\n' "$(pog "$rna" 100)" "$(pog "$rna" 500)"

if [[ $mode == grid ]]; then
  printf 'depth_millions\treplicates\tgenes_tested\tsites_POG_200\tarray_POG_200\tsites_POG_1000\tarray_POG_1000\n' \
    >"$rna/grid.tsv"
  for depth in 0.05 0.5 5 30; do
    for replicates in 2 3 5 10; do
      dir=$rna/grid/d${depth}_r${replicates}
      rm -rf "$dir"
      simulate_and_import "$dir" --depth "$depth" --replicates "$replicates" >/dev/null 2>&1
      across "$dir"
      tested=$(($(wc -l <"$dir/counts/tree/RNAseq_siteA/tmm/ccRCC_vs_normal") - 1))
      printf '%s\t%s\t%s\t%s\t%s\n' "$depth" "$replicates" "$tested" "$(pog "$dir" 100)" "$(pog "$dir" 500)" |
        tee -a "$rna/grid.tsv"
    done
  done
  echo "make_rnaseq: wrote $rna/grid.tsv"
fi

#!/usr/bin/env bash
# Builds the real examples with concord-import from data that Debian's packages ship:
#   OUT/all      the leukaemia ALL ExpressionSet (r-bioc-all), 128 patients on HG-U95Av2,
#                two test sites by the sample sheet in examples/real/all/
#   OUT/gse781   GEO series GSE781 (r-bioc-geoquery), renal clear cell carcinoma against
#                normal kidney on HG-U133A and HG-U133B, with detection calls, platform
#                tables and the refseq mapping between the two
# Each holds tree/ (and gse781 refseq_mapping.tsv). An example that exists already is kept.
#
#   examples/make_real.sh OUT            build what is missing
#   examples/make_real.sh --check OUT    build both afresh and compare with examples/real/SHA256SUMS
#   examples/make_real.sh --update OUT   build both afresh and rewrite examples/real/SHA256SUMS
# Exits 77 when R, limma or the data packages are missing (scripts/bootstrap installs them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=build
if [[ ${1-} == --check || ${1-} == --update ]]; then
  mode=${1#--}
  shift
fi
[[ $# -eq 1 ]] || { echo "usage: $0 [--check|--update] OUT" >&2; exit 2; }
out=$1
import=$here/../import/concord-import
real=$here/real

if ! command -v Rscript >/dev/null || ! Rscript --vanilla -e 'quit(status = !requireNamespace("limma", quietly = TRUE))' 2>/dev/null; then
  echo "SKIPPED: R or limma is missing (Debian: r-base-core r-bioc-limma)"
  exit 77
fi
gse781=$(Rscript --vanilla -e 'cat(system.file("extdata", "GSE781_family.soft.gz", package = "GEOquery"))')
if [[ -z $gse781 ]] || ! Rscript --vanilla -e 'quit(status = !requireNamespace("ALL", quietly = TRUE))' 2>/dev/null; then
  echo "SKIPPED: the example data are missing (Debian: r-bioc-all r-bioc-geoquery)"
  exit 77
fi

mkdir -p "$out"
if [[ $mode != build ]]; then
  rm -rf "$out/all" "$out/gse781"
fi

if [[ ! -d $out/all ]]; then
  echo "make_real: the leukaemia example (12,625 probe sets, 128 patients) in $out/all"
  [[ -f $out/all-matrix.tsv ]] || Rscript --vanilla "$real/all/export_matrix.R" "$out/all-matrix.tsv"
  "$import" --sheet "$real/all/sheet.tsv" --comparisons "$real/all/comparisons.tsv" \
    -o "$out/all" "$out/all-matrix.tsv"
fi
if [[ ! -d $out/gse781 ]]; then
  echo "make_real: GSE781, HG-U133A and HG-U133B with the refseq mapping, in $out/gse781"
  "$import" --sheet "$real/gse781/sheet.tsv" --comparisons "$real/gse781/comparisons.tsv" \
    -o "$out/gse781" "$gse781"
fi

# Every file of both examples, with its checksum, in a fixed order.
manifest() { (cd "$out" && find all gse781 -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum); }
case $mode in
  update)
    manifest >"$real/SHA256SUMS"
    echo "make_real: wrote $real/SHA256SUMS"
    ;;
  check)
    if ! diff <(manifest) "$real/SHA256SUMS"; then
      echo "make_real: FAILED: the rebuilt examples differ from examples/real/SHA256SUMS (lines above)" >&2
      exit 1
    fi
    echo "make_real: both examples equal examples/real/SHA256SUMS"
    ;;
esac

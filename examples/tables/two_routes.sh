#!/usr/bin/env bash
# The same answer by two routes: the leukaemia example imported from its expression
# matrix (examples/make_real.sh) and from limma topTable() tables of the same data
# (all_toptables.R, write.csv as a user writes them) imported with --tables. concord,
# without filters, in every mode that applies to one platform, must print the same rows
# for both trees under measure p and its filtered forms; under the fold-change measures
# the group means are printed to six digits on both routes, but from different sums
# (the array route's group means, the table's AveExpr +/- logFC/2), so equal fold changes
# may tie on one route and not the other: those rows are counted and shown, not failed.
#
#   examples/tables/two_routes.sh OUT        (OUT as for examples/make_real.sh)
# Exits 77 when R, limma or the example data are missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[[ $# -eq 1 ]] || { echo "usage: $0 OUT" >&2; exit 2; }
out=$1
concord=${CONCORD:-$here/../../build/release/concord/concord}
[[ -x $concord ]] || concord=$(command -v concord)
status=0
"$here/../make_real.sh" "$out" >/dev/null || status=$?
[[ $status -eq 0 ]] || exit $status
tables=$out/all-tables
rm -rf "$tables" "$out/all-from-tables"
Rscript --vanilla "$here/all_toptables.R" "$out/all-matrix.tsv" "$here/../real/all/sheet.tsv" \
  "$here/../real/all/comparisons.tsv" "$tables"
(cd "$tables" && "$here/../../import/concord-import" --tables --sheet sheet.tsv -o ../all-from-tables *.csv)

failed=0
for mode in -compare_sites -compare_normmethods -compare_sigmeasures; do
  "$concord" "$mode" "$out/all/tree" 100000 >"$out/route-arrays$mode.tsv" 2>/dev/null
  "$concord" "$mode" "$out/all-from-tables/tree" 100000 >"$out/route-tables$mode.tsv" 2>/dev/null
  rows=$(wc -l <"$out/route-arrays$mode.tsv")
  # Rows whose measures are p-based on both sides (columns 4 and 8: p or p|fc>...).
  pick='($4 == "p" || $4 ~ /^p[|]/) && ($8 == "p" || $8 ~ /^p[|]/)'
  differ_p=$(diff <(awk -F'\t' "$pick" "$out/route-arrays$mode.tsv") <(awk -F'\t' "$pick" "$out/route-tables$mode.tsv") | grep -c '^<' || true)
  differ=$(diff "$out/route-arrays$mode.tsv" "$out/route-tables$mode.tsv" | grep -c '^<' || true)
  echo "two_routes: $mode: $rows rows; $differ differ, $differ_p of them under p-based measures on both sides"
  if ((differ > 0)); then
    diff "$out/route-arrays$mode.tsv" "$out/route-tables$mode.tsv" | head -6 | sed 's/^/two_routes:   /' || true
  fi
  ((differ_p == 0)) || failed=1
done
if ((failed)); then
  echo "two_routes: FAILED: under measure p the two routes differ" >&2
  exit 1
fi

#!/usr/bin/env bash
# Speed and memory of concord-import, side by side in one run with the importer of
# commit 3344b67 (one R script, each cell split from its line in R), on
#   the leukaemia import of examples/make_real.sh (128 arrays x 12,625 probe sets, the
#       ALL ExpressionSet written as a 27 MB matrix; Debian: r-bioc-all), and
#   a generated matrix of 512 arrays x 12,625 probe sets (make_matrix.py, 108 MB),
# each imported with the default normalizations (given, quantile) and limma. Reports wall
# time and peak resident memory (/usr/bin/time -v) of each run and their ratios, and
# whether both importers wrote the same files. Data are generated under bench/data/import/
# (git-ignored), the old importer extracted with git into a temporary directory.
#
#   bench/import/run.sh [ARRAYS]      (the generated matrix's arrays, default 512)
set -euo pipefail
cd "$(dirname "$0")/../.."
arrays=${1:-512}
data=bench/data/import
mkdir -p "$data"
old=$(mktemp -d)
trap 'rm -rf "$old"' EXIT
git show 3344b67:import/concord-import >"$old/concord-import"
chmod +x "$old/concord-import"
new=import/concord-import

[[ -f $data/all-matrix.tsv ]] || Rscript --vanilla examples/real/all/export_matrix.R "$data/all-matrix.tsv"
[[ -f $data/gen$arrays/matrix.tsv ]] || /usr/bin/python3 bench/import/make_matrix.py "$data/gen$arrays" "$arrays"

measure() {  # measure IMPORTER OUT ARGS...: prints "wall_seconds peak_rss_kB"
  local importer=$1 out=$2 log
  shift 2
  log=$(mktemp)
  rm -rf "$out"
  /usr/bin/time -v "$importer" -o "$out" "$@" 2>"$log" >/dev/null || { cat "$log" >&2; exit 1; }
  local wall rss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s}' "$log")
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
  rm -f "$log"
  echo "$wall $rss"
}

same() { diff -rq "$1" "$2" >/dev/null && echo same || echo DIFFERENT; }

echo "| import | importer | wall s | peak RSS MB |"
echo "|---|---|---|---|"
row() {  # row LABEL ARGS...
  local label=$1
  shift
  read -r w_old m_old <<<"$(measure "$old/concord-import" "$data/out-old" "$@")"
  read -r w_new m_new <<<"$(measure "$new" "$data/out-new" "$@")"
  echo "| $label | 3344b67 | $w_old | $((m_old / 1024)) |"
  echo "| $label | this tree | $w_new | $((m_new / 1024)) |"
  python3 -c "print('| $label | ratio (3344b67 / this) | %.1fx faster | %.1fx less |' % ($w_old / $w_new, $m_old / $m_new))"
  echo "| $label | output | $(same "$data/out-old" "$data/out-new") | |"
  rm -rf "$data/out-old" "$data/out-new"
}
row "leukaemia, 128 arrays" --sheet examples/real/all/sheet.tsv --comparisons examples/real/all/comparisons.tsv \
  "$data/all-matrix.tsv"
row "generated, $arrays arrays" --sheet "$data/gen$arrays/sheet.tsv" --comparisons "$data/gen$arrays/comparisons.tsv" \
  "$data/gen$arrays/matrix.tsv"

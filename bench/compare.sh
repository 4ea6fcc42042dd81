#!/usr/bin/env bash
# Old against new on the same generated data, side by side in one run: builds
# concord and tabulate of a base commit (bench/baseline.sh) and of this checkout,
# runs each case with both builds in turn (best of RUNS runs, default 3), checks that
# both write the same bytes (md5 of standard output) and prints MB/s of both and the
# ratio. Timings on this shared machine drift, ratios measured together do not; with
# ICOUNT=1 it also counts instructions of both (valgrind --tool=callgrind) on a
# smaller tree of the same shape, which is repeatable on a loaded machine.
#
#   bench/compare.sh [BASE_COMMIT] [BUILD_DIR]      (default 7b49bc6, build/release)
#
# Data goes to bench/data/ (git-ignored) and is generated once.
set -euo pipefail
cd "$(dirname "$0")/.."
base_commit=${1:-7b49bc6}
build=${2:-build/release}
base_build=build/baseline-$base_commit
runs=${RUNS:-3}

bench/baseline.sh "$base_commit" "$base_build" concord tabulate
if [[ ! -f $build/build.ninja ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "${BUILD_JOBS:-2}" --target concord tabulate make_tree >/dev/null

tree() {  # tree NAME PAIRS: a 54,675-spot concord tree
  local dir=bench/data/$1
  [[ -f $dir/refseq_mapping.tsv ]] || "$build/bench/make_tree" "$dir" 54675 2 3 2 "$2" 1 >/dev/null
  echo "$dir"
}
tabulate_tree() {  # tabulate_tree NAME GENERATOR-ARGS...
  local dir=bench/data/tabulate/$1
  shift
  [[ -f $dir/refseq_mapping.tsv ]] || python3 bench/tabulate/generate.py "$dir" "$@" >/dev/null
  echo "$dir"
}

# best TOOL ARGS...: "wall cpu rss_kb md5 out_bytes", the best wall and cpu of RUNS runs.
best() {
  local out timing best_wall="" best_cpu="" rss=0 md5
  out=$(mktemp)
  timing=$(mktemp)
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$timing" "$@" >"$out" 2>/dev/null
    read -r wall user sys kb <"$timing"
    local cpu
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    if [[ -z $best_wall ]] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then best_wall=$wall; fi
    if [[ -z $best_cpu ]] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
    ((kb > rss)) && rss=$kb
  done
  md5=$(md5sum <"$out" | cut -c1-32)
  echo "$best_wall $best_cpu $rss $md5 $(stat -c %s "$out")"
  rm -f "$out" "$timing"
}

# compare LABEL MB BY TOOL ARGS...: MB is the megabytes the throughput counts
# (read, or written when BY is "out").
status=0
compare() {
  local label=$1 mb=$2 by=$3 tool=$4
  shift 4
  local old new
  old=$(best "$base_build/$tool" "$@")
  new=$(best "$build/$tool" "$@")
  read -r ow oc orss omd5 obytes <<<"$old"
  read -r nw nc nrss nmd5 nbytes <<<"$new"
  [[ $by == out ]] && mb=$(awk -v b="$nbytes" 'BEGIN { printf "%.1f", b / 1e6 }')
  local same=yes
  [[ $omd5 == "$nmd5" ]] || { same=NO; status=1; }
  awk -v l="$label" -v mb="$mb" -v by="$by" -v ow="$ow" -v oc="$oc" -v nw="$nw" -v nc="$nc" \
      -v orss="$orss" -v nrss="$nrss" -v same="$same" 'BEGIN {
    printf "| %s | %.0f %s | %.0f | %.0f | %.2fx | %.0f | %.0f | %.2fx | %.0f / %.0f | %s |\n",
      l, mb, by, mb / ow, mb / nw, ow / nw, mb / oc, mb / nc, oc / nc, orss / 1024, nrss / 1024, same }'
}

# Megabytes of the test result files that a concord run reads: each file counted
# once per pairing group (consecutive pairings naming the same two files), read off
# the progress lines of one run.
concord_mb() {  # concord_mb TREE ARGS...
  local dir=$1 err
  shift
  err=$(mktemp)
  "$build/concord/concord" "$@" "$dir/tree" 20000 >/dev/null 2>"$err"
  python3 bench/concord/bytes_read.py "$dir" "$err" | awk '{ printf "%.1f", $1 / 1e6 }'
  rm -f "$err"
}

large=$(tree large 8)
filters=(-median_intensity_filter -ignore_spots_with_majority_flagged_sample)
mapping=(-compare_platforms_with_refseq_mapping "$large/refseq_mapping.tsv")
echo "Base $base_commit ($base_build) against $(git rev-parse --short HEAD) ($build), best of $runs runs."
echo
echo "| run | MB | old MB/s wall | new MB/s wall | ratio wall | old MB/s cpu | new MB/s cpu | ratio cpu | peak RSS MB old / new | same output |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for mode in "sites, both filters|-compare_sites ${filters[*]}" "sites, no filter|-compare_sites" \
            "platforms, both filters|${mapping[*]} ${filters[*]}"; do
  label=${mode%%|*}
  read -r -a args <<<"${mode#*|}"
  compare "concord $label" "$(concord_mb "$large" "${args[@]}")" in concord/concord "${args[@]}" "$large/tree" 20000
done
# 48files: the 54,675-spot shape of 16 samples, 3 groups of 16 comparisons.
for shape in "2groups|--exps 2" "sparse|--exps 14 --comparisons 3 --seed 11" \
             "48files|--samples 16 --refseqs 54675 --exps 3 --comparisons 16"; do
  name=${shape%%|*}
  read -r -a gen <<<"${shape#*|}"
  dir=$(tabulate_tree "$name" "${gen[@]}")
  in_mb=$(du -sm --apparent-size "$dir" | cut -f1)
  compare "tabulate $name (in)" "$in_mb" in tabulate/tabulate "$dir/refseq_mapping.tsv" "$dir/tree"
  compare "tabulate $name (out)" 0 out tabulate/tabulate "$dir/refseq_mapping.tsv" "$dir/tree"
done

if [[ ${ICOUNT:-0} == 1 ]]; then
  # Instructions (callgrind's Ir) on a tree of one sample pair: the same shape, an
  # eighth of the files.
  small=$(tree one 1)
  icount() {  # icount TOOL ARGS...: total instructions executed
    local log
    log=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" >/dev/null 2>"$log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
    rm -f "$log"
  }
  echo
  echo "| run (one sample pair) | old instructions | new instructions | ratio |"
  echo "|---|---|---|---|"
  for mode in "concord sites, both filters|concord/concord -compare_sites ${filters[*]} $small/tree 20000" \
              "concord platforms, both filters|concord/concord -compare_platforms_with_refseq_mapping $small/refseq_mapping.tsv ${filters[*]} $small/tree 20000" \
              "tabulate 2groups|tabulate/tabulate bench/data/tabulate/2groups/refseq_mapping.tsv bench/data/tabulate/2groups/tree"; do
    label=${mode%%|*}
    read -r -a args <<<"${mode#*|}"
    oi=$(icount "$base_build/${args[0]}" "${args[@]:1}")
    ni=$(icount "$build/${args[0]}" "${args[@]:1}")
    awk -v l="$label" -v o="$oi" -v n="$ni" 'BEGIN { printf "| %s | %.3g | %.3g | %.2fx |\n", l, o, n, o / n }'
  done
fi
exit $status

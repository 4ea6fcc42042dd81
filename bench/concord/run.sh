#!/usr/bin/env bash
# Whole-run benchmark of concord on generated trees (never committed).
#
#   bench/concord/run.sh [build-dir]       (default: build/release)
#
# Generates, under bench/data/ (git-ignored), a large tree shaped like the
# largest common arrays (54,675 spots per file; 2 platforms x 3 sites x 2
# normalization methods x 8 sample pairs, with a mapping file) and a tree
# with half the sample pairs, then times concord in every mode (best of three
# runs; the machine's other load makes single runs vary by 15%) and reports
# throughput (test-result bytes per second of run time, each file counted
# once per pairing group that reads it) and peak resident memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [[ ! -x $build/concord/concord || ! -x $build/bench/make_tree ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target concord make_tree
fi
concord=$build/concord/concord

tree() {  # tree <name> <pairs>
  local dir=bench/data/$1
  [[ -f $dir/refseq_mapping.tsv ]] || "$build/bench/make_tree" "$dir" 54675 2 3 2 "$2" 1
  echo "$dir"
}

# Bytes read: the files of each run of consecutive pairings naming the same
# two files (one pairing group), taken from the progress lines.
group_bytes() {  # group_bytes <tree> <stderr file>
  python3 bench/concord/bytes_read.py "$1" "$2"
}

run() {  # run <label> <tree> <args...>: the best of RUNS runs (default 3)
  local label=$1 dir=$2; shift 2
  local err=$(mktemp) timing=$(mktemp) best=""
  for ((i = 0; i < ${RUNS:-3}; i++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$timing" "$concord" "$@" "$dir/tree" 20000 >/dev/null 2>"$err"
    if [[ -z $best ]] || python3 -c "import sys; sys.exit(not $(cut -d' ' -f1 "$timing") < ${best%% *})"; then
      best=$(cat "$timing")
    fi
  done
  read -r wall user sys rss <<<"$best"
  local bytes; bytes=$(group_bytes "$dir" "$err")
  python3 -c "
b, w, u, s = $bytes, $wall, $user, $sys
print(f'| $label | {sum(1 for _ in open(\"$err\"))} | {b/1e6:.0f} | {w:.2f} | {u+s:.2f} | {b/1e6/w:.0f} | {b/1e6/(u+s):.0f} | {$rss/1024:.0f} |')"
  rm -f "$err" "$timing"
}

large=$(tree large 8)
small=$(tree small 4)
echo "| run | pairings | MB read | wall s | cpu s | MB/s (wall) | MB/s (cpu) | peak RSS MB |"
echo "|---|---|---|---|---|---|---|---|"
filters=(-median_intensity_filter -ignore_spots_with_majority_flagged_sample)
run "sites, both filters (8 pairs)" "$large" -compare_sites "${filters[@]}"
run "sites, both filters (4 pairs)" "$small" -compare_sites "${filters[@]}"
run "sites, no filter" "$large" -compare_sites
run "platforms, both filters" "$large" -compare_platforms_with_refseq_mapping "$large/refseq_mapping.tsv" "${filters[@]}"
run "normmethods, both filters" "$large" -compare_normmethods "${filters[@]}"
run "sigmeasures, both filters" "$large" -compare_sigmeasures "${filters[@]}"

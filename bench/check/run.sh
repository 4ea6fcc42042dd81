#!/usr/bin/env bash
# Whole-run benchmark of concord-check on the generated benchmark tree (never
# committed; shared with bench/concord/run.sh).
#
#   bench/check/run.sh [build-dir]       (default: build/release)
#
# Generates, under bench/data/ (git-ignored), the tree of 54,675 spots per file
# (2 platforms x 3 sites x 2 normalization methods x 8 sample pairs, with its
# mapping file), checks it with and without the mapping file (best of three
# runs; RUNS overrides) and reports throughput: bytes of the test result files
# and the mapping file read, per second of run time, and peak resident memory.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [[ ! -x $build/check/concord-check || ! -x $build/bench/make_tree ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target concord-check make_tree
fi
check=$build/check/concord-check
dir=bench/data/large
[[ -f $dir/refseq_mapping.tsv ]] || "$build/bench/make_tree" "$dir" 54675 2 3 2 8 1

run() {  # run <label> <bytes> <args...>: the best of RUNS runs
  local label=$1 bytes=$2; shift 2
  local timing best="" out
  timing=$(mktemp) out=$(mktemp)
  for ((i = 0; i < ${RUNS:-3}; i++)); do
    /usr/bin/time -f "%e %U %S %M" -o "$timing" "$check" "$@" >"$out"
    if [[ -z $best ]] || python3 -c "import sys; sys.exit(not $(cut -d' ' -f1 "$timing") < ${best%% *})"; then
      best=$(cat "$timing")
    fi
  done
  read -r wall user sys rss <<<"$best"
  python3 -c "
b, w, u, s = $bytes, $wall, $user, $sys
print(f'| $label | {b/1e6:.0f} | {w:.2f} | {u+s:.2f} | {b/1e6/w:.0f} | {b/1e6/(u+s):.0f} | {$rss/1024:.0f} |')"
  tail -n 1 "$out" >&2
  rm -f "$timing" "$out"
}

tree_bytes=$(find "$dir/tree" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
map_bytes=$(stat -c %s "$dir/refseq_mapping.tsv")
echo "| run | MB read | wall s | cpu s | MB/s (wall) | MB/s (cpu) | peak RSS MB |"
echo "|---|---|---|---|---|---|---|"
run "tree and mapping file" $((tree_bytes + map_bytes)) "$dir/tree" "$dir/refseq_mapping.tsv"
run "tree alone" "$tree_bytes" "$dir/tree"

#!/usr/bin/env bash
# Whole-run benchmark of concord-chance against concord on the large generated
# tree of bench/concord/run.sh (never committed; generated when missing).
#
#   bench/chance/run.sh [build-dir]       (default: build/release)
#
# For every mode: the best of RUNS runs (default 3) of concord and of
# concord-chance writing the full table, by CPU time (the machine is shared,
# so wall time varies more), their ratio, and one run of the summary form.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [[ ! -x $build/concord/concord || ! -x $build/chance/concord-chance || ! -x $build/bench/make_tree ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target concord concord-chance make_tree
fi
dir=bench/data/large
[[ -f $dir/refseq_mapping.tsv ]] || "$build/bench/make_tree" "$dir" 54675 2 3 2 8 1

best() {  # best <runs> <command...>: "cpu wall rows" of the run with the least CPU time
  local runs=$1 timing out best=""
  shift
  timing=$(mktemp)
  out=$(mktemp)
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%U %S %e" -o "$timing" "$@" >"$out" 2>/dev/null
    local cpu wall rows
    read -r user sys wall <"$timing"
    cpu=$(python3 -c "print(f'{$user + $sys:.2f}')")
    rows=$(($(wc -l <"$out") - 1))
    if [[ -z $best ]] || python3 -c "import sys; sys.exit(not $cpu < ${best%% *})"; then
      best="$cpu $wall $rows"
    fi
  done
  rm -f "$timing" "$out"
  echo "$best"
}

runs=${RUNS:-3}
filters=(-median_intensity_filter -ignore_spots_with_majority_flagged_sample)
echo "| run | rows | concord cpu s | chance cpu s | ratio (cpu) | concord wall s | chance wall s | summary cpu s |"
echo "|---|---|---|---|---|---|---|---|"
measure() {  # measure <label> <args...>
  local label=$1
  shift
  read -r c_cpu c_wall rows < <(best "$runs" "$build/concord/concord" "$@" "$dir/tree" 20000)
  read -r x_cpu x_wall _ < <(best "$runs" "$build/chance/concord-chance" "$@" "$dir/tree" 20000)
  read -r s_cpu _ _ < <(best 1 "$build/chance/concord-chance" -summary "$@" "$dir/tree" 20000)
  python3 -c "print(f'| $label | $rows | $c_cpu | $x_cpu | {$x_cpu / $c_cpu:.2f} | $c_wall | $x_wall | $s_cpu |')"
}
measure "sites, both filters" -compare_sites "${filters[@]}"
measure "sites, no filter" -compare_sites
measure "platforms, both filters" -compare_platforms_with_refseq_mapping "$dir/refseq_mapping.tsv" "${filters[@]}"
measure "normmethods, both filters" -compare_normmethods "${filters[@]}"
measure "sigmeasures, both filters" -compare_sigmeasures "${filters[@]}"

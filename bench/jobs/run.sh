#!/usr/bin/env bash
# Two jobs against one, in one run of one build: wall time and peak resident
# memory of each tool at CONCORD_JOBS=1 and CONCORD_JOBS=2, on generated trees
# (never committed; generated into bench/data/ when missing).
#
#   bench/jobs/run.sh [build-dir]       (default: build/release)
#
# Trees: the 54,675-spot tree of 48 files of bench/concord/run.sh ("small":
# 2 platforms x 3 sites x 2 normalization methods x 4 sample pairs, with its
# mapping file) and a 40-site tree of 12,625 spots (one platform, one
# normalization method, 2 sample pairs: 1,560 site pairings of 6 measures
# each). Each command runs RUNS times (default 3) at each job count,
# alternating, and the best wall time of each count is kept; the outputs of
# the two counts must be identical. Figures are only worth keeping when the
# machine is otherwise idle: the script prints the load average before and
# after.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
tools=(concord/concord tabulate/tabulate chance/concord-chance map/concord-map check/concord-check bench/make_tree)
for tool in "${tools[@]}"; do
  if [[ ! -x $build/$tool ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j 2 --target concord tabulate concord-chance concord-map concord-check make_tree
    break
  fi
done

small=bench/data/small
sites40=bench/data/sites40
[[ -f $small/refseq_mapping.tsv ]] || "$build/bench/make_tree" "$small" 54675 2 3 2 4 1
[[ -f $sites40/refseq_mapping.tsv ]] || "$build/bench/make_tree" "$sites40" 12625 1 40 1 2 1

echo "load before: $(uptime)"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# measure <label> <command...>: one table row.
measure() {
  local label=$1; shift
  local -A wall rss
  for ((i = 0; i < ${RUNS:-3}; i++)); do
    for jobs in 1 2; do
      CONCORD_JOBS=$jobs /usr/bin/time -f "%e %M" -o "$scratch/time" "$@" >"$scratch/out$jobs" 2>"$scratch/err$jobs" || true
      read -r w r <"$scratch/time"
      if [[ -z ${wall[$jobs]:-} ]] || python3 -c "import sys; sys.exit(not $w < ${wall[$jobs]})"; then wall[$jobs]=$w; fi
      if [[ -z ${rss[$jobs]:-} ]] || ((r > rss[$jobs])); then rss[$jobs]=$r; fi
    done
    if ! cmp -s "$scratch/out1" "$scratch/out2" || ! cmp -s "$scratch/err1" "$scratch/err2"; then
      echo "$label: the output at 2 jobs differs from that at 1" >&2
      exit 1
    fi
  done
  python3 -c "
w1, w2, r1, r2 = ${wall[1]}, ${wall[2]}, ${rss[1]}, ${rss[2]}
print(f'| $label | {w1:.2f} | {w2:.2f} | {w1 / w2:.2f} | {r1 / 1024:.0f} | {r2 / 1024:.0f} | {r2 / r1:.2f} |')"
}

filters=(-median_intensity_filter -ignore_spots_with_majority_flagged_sample)
echo "| run | 1 job s | 2 jobs s | speed-up | 1 job MB | 2 jobs MB | memory ratio |"
echo "|---|---|---|---|---|---|---|"
measure "concord -compare_sites, both filters, 54,675 spots x 48 files" \
  "$build/concord/concord" -compare_sites "${filters[@]}" "$small/tree" 20000
measure "concord -compare_sites, both filters, 40 sites x 12,625 spots" \
  "$build/concord/concord" -compare_sites "${filters[@]}" "$sites40/tree" 12625
measure "tabulate, 54,675 spots x 48 files" \
  "$build/tabulate/tabulate" "$small/refseq_mapping.tsv" "$small/tree"
measure "concord-chance -summary -compare_sites, both filters, 48 files" \
  "$build/chance/concord-chance" -summary -compare_sites "${filters[@]}" "$small/tree" 20000
measure "concord-map -summary -compare_sites, both filters, 48 files" \
  "$build/map/concord-map" -summary -compare_sites "${filters[@]}" "$small/tree" 20000
measure "concord-check with the mapping file, 48 files" \
  "$build/check/concord-check" "$small/tree" "$small/refseq_mapping.tsv"
echo "load after: $(uptime)"

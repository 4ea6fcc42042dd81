#!/usr/bin/env bash
# concord-map on the generated trees of bench/concord/run.sh (never committed;
# generated when missing).
#
#   bench/map/run.sh [build-dir]       (default: build/release)
#
# 1. Every pairing and the six measures of the large tree (54,675 spots), every
#    mode: concord and concord-map -summary (every cell of the default grids
#    computed, one row per quadrant written) on the same command line; the best
#    of RUNS runs (default 3) by CPU time, and their ratio.
# 2. A tree of one pairing (the same spots, two sites): the default map and
#    --step 1 --max 1000 (a million cells per quadrant) with peak memory; the
#    run covers the pairing's six measures, reading the two files included.
# 3. Beside 2, in the same run: bench/map/peer.py, a numpy/scipy map as a user
#    would write it (sets intersected per cell, hypergeom.logsf), on measure p
#    and the same default grid; its rows checked against concord-map's. It takes
#    minutes; PEER=no leaves it out.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
if [[ ! -x $build/concord/concord || ! -x $build/map/concord-map || ! -x $build/bench/make_tree ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target concord concord-map make_tree
fi
large=bench/data/large
[[ -f $large/refseq_mapping.tsv ]] || "$build/bench/make_tree" "$large" 54675 2 3 2 8 1
one=bench/data/one
[[ -f $one/refseq_mapping.tsv ]] || "$build/bench/make_tree" "$one" 54675 1 2 1 1 1
python=/usr/bin/python3
[[ -x $python ]] || python=python3

best() {  # best <runs> <command...>: "cpu wall rss_mb" of the run with the least CPU time
  local runs=$1 timing best=""
  shift
  timing=$(mktemp)
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%U %S %e %M" -o "$timing" "$@" >/dev/null 2>&1
    local user sys wall rss cpu
    read -r user sys wall rss <"$timing"
    cpu=$($python -c "print(f'{$user + $sys:.2f}')")
    if [[ -z $best ]] || $python -c "import sys; sys.exit(not $cpu < ${best%% *})"; then
      best="$cpu $wall $((rss / 1024))"
    fi
  done
  rm -f "$timing"
  echo "$best"
}

runs=${RUNS:-3}
filters=(-median_intensity_filter -ignore_spots_with_majority_flagged_sample)
echo "### Summary over every pairing and six measures (large tree, limit 20000)"
echo
echo "| run | concord cpu s | map -summary cpu s | ratio (cpu) | concord wall s | map wall s | map peak MB |"
echo "|---|---|---|---|---|---|---|"
measure() {  # measure <label> <args...>
  local label=$1
  shift
  read -r c_cpu c_wall _ < <(best "$runs" "$build/concord/concord" "$@" "$large/tree" 20000)
  read -r m_cpu m_wall m_rss < <(best "$runs" "$build/map/concord-map" -summary "$@" "$large/tree" 20000)
  $python -c "print(f'| $label | $c_cpu | $m_cpu | {$m_cpu / $c_cpu:.2f} | $c_wall | $m_wall | $m_rss |')"
}
measure "sites, both filters" -compare_sites "${filters[@]}"
measure "sites, no filter" -compare_sites
measure "platforms, both filters" -compare_platforms_with_refseq_mapping "$large/refseq_mapping.tsv" "${filters[@]}"
measure "normmethods, both filters" -compare_normmethods "${filters[@]}"
measure "sigmeasures, both filters" -compare_sigmeasures "${filters[@]}"

echo
echo "### One pairing (two 54,675-spot files, no filter, six measures per run)"
echo
echo "| run | cells | cpu s | wall s | peak MB |"
echo "|---|---|---|---|---|"
cells() {  # cells <grid options...>: the cells of the pairing's 6 x 4 quadrants, from the summary's Cells
  "$build/map/concord-map" -summary "$@" "$one/tree" 100000 2>/dev/null | awk -F'\t' 'NR > 1 { n += $11 } END { print n }'
}
single() {  # single <label> <args...>
  local label=$1
  shift
  read -r cpu wall rss < <(best "$runs" "$build/map/concord-map" "$@" -compare_sites "$one/tree" 100000)
  echo "| $label | $(cells "$@" -compare_sites) | $cpu | $wall | $rss |"
}

read -r cpu wall rss < <(best "$runs" "$build/concord/concord" -compare_sites "$one/tree" 100000)
echo "| concord itself, for scale | | $cpu | $wall | $rss |"
single "default map"
single "default -summary" -summary
single "--step 1 --max 1000" --step 1 --max 1000
single "--step 1 --max 1000 -summary" --step 1 --max 1000 -summary

[[ ${PEER:-yes} == no ]] && exit 0
echo
echo "### Beside a numpy/scipy peer (measure p, the default grid, one run each)"
echo
files=("$one/tree/P1_site1/norm1/S1_vs_S2" "$one/tree/P1_site2/norm1/S1_vs_S2")
ours=$(mktemp) theirs=$(mktemp) timing=$(mktemp)
/usr/bin/time -f "%U %S %e" -o "$timing" "$build/map/concord-map" -compare_sites "$one/tree" 100000 >"$ours" 2>/dev/null
read -r u s map_wall <"$timing"
map_cpu=$($python -c "print(f'{$u + $s:.2f}')")
/usr/bin/time -f "%U %S %e" -o "$timing" "$python" bench/map/peer.py "${files[@]}" "$theirs"
read -r u s peer_wall <"$timing"
peer_cpu=$($python -c "print(f'{$u + $s:.2f}')")
$python - "$ours" "$theirs" "$map_cpu" "$map_wall" "$peer_cpu" "$peer_wall" <<'PY'
import sys
ours_path, theirs_path, map_cpu, map_wall, peer_cpu, peer_wall = sys.argv[1:]
ours = [l.rstrip("\n").split("\t")[8:] for l in open(ours_path) if l.split("\t")[3] == "p"]
theirs = [l.rstrip("\n").split("\t") for l in open(theirs_path)]
assert len(ours) == len(theirs), (len(ours), len(theirs))
same_cells = sum(a[:4] == b[:4] for a, b in zip(ours, theirs))
same_counts = sum(a[:5] == b[:5] for a, b in zip(ours, theirs))
worst = max(abs(float(a[6]) - float(b[6])) / max(1.0, abs(float(b[6])))
            for a, b in zip(ours, theirs) if a[:5] == b[:5])
m_cpu, m_wall, p_cpu, p_wall = (float(v) for v in (map_cpu, map_wall, peer_cpu, peer_wall))
print("| program | what | cpu s | wall s |")
print("|---|---|---|---|")
print(f"| concord-map | six measures, reading included | {m_cpu:.2f} | {m_wall:.2f} |")
print(f"| peer.py | measure p only, reading included | {p_cpu:.2f} | {p_wall:.2f} |")
print()
print(f"concord-map is {p_cpu / m_cpu:.0f}x faster by CPU time doing six measures to the peer's one "
      f"(about {6 * p_cpu / m_cpu:.0f}x per measure); {len(ours)} cells, the same grid in {same_cells}; "
      f"the same overlap in {same_counts}; SignedLog10P within {worst:.1e} of max(1, |value|) where the overlaps agree.")
PY
rm -f "$ours" "$theirs" "$timing"

#!/usr/bin/env bash
# Very large input files: generates one test result file of about SIZE_MB
# megabytes (default 400) on the fly, in a scratch folder, and runs concord and
# tabulate over a tree holding it, reporting wall time and peak resident memory
# (from /usr/bin/time -v) as a multiple of the file's size.
# Usage: bench/large_file.sh BUILD_DIR [SIZE_MB]
set -euo pipefail
build=$1
size_mb=${2:-400}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# About 78 bytes per row; the first platform's file is the large one, the
# second site's a small one, so that one pairing reads the large file.
rows=$((size_mb * 1024 * 1024 / 78))
generate() {  # generate ROWS > file
  awk -v rows="$1" 'BEGIN { print "h";
    for (i = 1; i <= rows; i++) {
      printf "A%d\tg%d\tu\tu\tn%d\tc\tu\tu\t%d\t%s\t%s\tu\t7.5\t0\t1\t%s\t%s\t4\t3\n",
             i, i % 20000, i, i, (i % 9973) / 10000, (i % 601) / 100 - 3, (i % 1301) / 100, (i % 1009) / 100
    } }'
}
mkdir -p "$scratch/tree/P1_a/n" "$scratch/tree/P1_b/n"
generate "$rows" > "$scratch/tree/P1_a/n/x_vs_y"
generate 20000 > "$scratch/tree/P1_b/n/x_vs_y"
awk 'BEGIN { print "RefSeq\tP1"; for (i = 0; i < 20000; i++) printf "R%d\tg%d\n", i, i }' > "$scratch/mapping"
bytes=$(stat -c %s "$scratch/tree/P1_a/n/x_vs_y")
echo "large file: $bytes bytes, $rows rows"

measure() {  # measure NAME COMMAND...
  local name=$1; shift
  /usr/bin/time -v "$@" > /dev/null 2> "$scratch/time" || { tail -5 "$scratch/time"; echo "$name failed"; return 1; }
  local kb wall
  kb=$(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$scratch/time")
  wall=$(sed -n 's/^\s*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$scratch/time")
  awk -v name="$name" -v kb="$kb" -v bytes="$bytes" -v wall="$wall" 'BEGIN {
    printf "%-9s peak RSS %7.1f MB = %.2f x the file, wall %s\n", name, kb / 1024, kb * 1024 / bytes, wall }'
}
measure concord "$build/concord/concord" -compare_sites "$scratch/tree" 100
measure tabulate "$build/tabulate/tabulate" "$scratch/mapping" "$scratch/tree"

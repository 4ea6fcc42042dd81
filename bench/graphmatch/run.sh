#!/usr/bin/env bash
# Structure search throughput: libgraphmatch.so against a peer built on Boost's
# vf2_subgraph_mono, one JNI call per query over all targets of the workload, side by
# side in one JVM (about two minutes). Builds what it needs in Release. The peer needs
# Debian's libboost-graph-dev, for this benchmark only: it is never linked into the
# product. Usage: bench/graphmatch/run.sh [build-dir]  (default: build/bench-graphmatch)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench-graphmatch}
mkdir -p "$build"
build=$(cd "$build" && pwd)

if [[ ! -e /usr/include/boost/graph/vf2_sub_graph_iso.hpp ]]; then
  echo "run.sh: the Boost peer needs libboost-graph-dev (apt-get install libboost-graph-dev)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target graphmatch >/dev/null
java_home=${JAVA_HOME:-$(sed -n 's/^JAVA_HOME:PATH=//p' "$build/CMakeCache.txt")}
java_bin=${java_home:+$java_home/bin/}

out=$build/bench-graphmatch
mkdir -p "$out/classes"
"${CXX:-g++}" -std=c++20 -O2 -shared -fPIC -I"$java_home/include" -I"$java_home/include/linux" \
  "$here/boost_peer.cpp" -o "$out/libgraphmatch_boost_peer.so"
"${java_bin}javac" -d "$out/classes" "$root/tests/java/Kestrel/quarry/drafter/MonophisimSearch.java" \
  "$here/java/graphmatchbench/BoostPeer.java" "$here/java/GraphMatchBench.java"
# Both libraries write "finish dll" to standard output on every call: the report goes to a file.
"${java_bin}java" -Djava.library.path="$build/graphmatch:$out" -cp "$out/classes" \
  GraphMatchBench "$here/targets.tsv" "$here/queries.tsv" "$out/report.md" >/dev/null
cat "$out/report.md"

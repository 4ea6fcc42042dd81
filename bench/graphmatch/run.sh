#!/usr/bin/env bash
# Structure search speed: libgraphmatch.so against a peer built on Boost's
# vf2_subgraph_mono, one JNI call per query over all targets of the workload, side by
# side in one JVM (about two minutes). With --baseline COMMIT the graphmatch of that
# commit (built by bench/baseline.sh) runs in the same JVM too, and the report gives the
# speed-up over it per query. Builds what it needs in Release. The peer needs Debian's
# libboost-graph-dev, for this benchmark only: it is never linked into the product.
# Usage: bench/graphmatch/run.sh [--baseline COMMIT] [build-dir]
#        (default build-dir: build/bench-graphmatch)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
baseline=
if [[ ${1:-} == --baseline ]]; then
  baseline=${2:?run.sh: --baseline needs a commit}
  shift 2
fi
build=${1:-$root/build/bench-graphmatch}
mkdir -p "$build"
build=$(cd "$build" && pwd)

if [[ ! -e /usr/include/boost/graph/vf2_sub_graph_iso.hpp ]]; then
  echo "run.sh: the Boost peer needs libboost-graph-dev (apt-get install libboost-graph-dev)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-2}" --target graphmatch >/dev/null
libs=("$build/graphmatch/libgraphmatch.so")
if [[ -n $baseline ]]; then
  name=$(git -C "$root" rev-parse --short "$baseline^{commit}")
  "$root/bench/baseline.sh" "$baseline" "$build/baseline-$name" graphmatch
  libs+=("$build/baseline-$name/graphmatch/libgraphmatch.so" "$name")
fi
java_home=${JAVA_HOME:-$(sed -n 's/^JAVA_HOME:PATH=//p' "$build/CMakeCache.txt")}
java_bin=${java_home:+$java_home/bin/}

out=$build/bench-graphmatch
rm -rf "$out/classes" "$out/jni-classes"
mkdir -p "$out/classes" "$out/jni-classes"
"${CXX:-g++}" -std=c++20 -O2 -shared -fPIC -I"$java_home/include" -I"$java_home/include/linux" \
  "$here/boost_peer.cpp" -o "$out/libgraphmatch_boost_peer.so"
# The editor's class goes to a folder of its own, off the class path: each build of the
# library is loaded with a copy of it (graphmatchbench.IsolatedLibrary).
"${java_bin}javac" -d "$out/jni-classes" "$root/tests/java/Kestrel/quarry/drafter/MonophisimSearch.java"
"${java_bin}javac" -d "$out/classes" "$here/java/graphmatchbench/"*.java "$here/java/GraphMatchBench.java"
# Every library writes "finish dll" to standard output on every call: the report goes to a file.
"${java_bin}java" -Djava.library.path="$out" -cp "$out/classes" \
  GraphMatchBench "$here/targets.tsv" "$here/queries.tsv" "$out/report.md" "$out/jni-classes" "${libs[@]}" >/dev/null
cat "$out/report.md"

#!/usr/bin/env bash
# Runs the structure search load test: compiles GraphMatchLoad with the front end's
# class and the shared test classes, runs it against the libgraphmatch.so in LIBDIR with
# NATIVE_HEAP (libnative_heap.so, built from native_heap.cpp) preloaded to count the
# native memory the calls keep, and checks that every valid call wrote its "finish dll"
# line. With PLANT_LEAK_BYTES set, every call also leaks that many bytes (the check must
# then fail).
# Usage: tests/java-load/run.sh LIBDIR NATIVE_HEAP [calls [faults]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libdir=$1
native_heap=$(readlink -f "$2")
calls=${3:-100000}
java_home=${JAVA_HOME:-$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")}
classes=$(mktemp -d)
trap 'rm -rf "$classes"' EXIT
"$java_home/bin/javac" -Xlint:all -Werror -d "$classes" \
  "$here/../java/Kestrel/quarry/drafter/MonophisimSearch.java" "$here/../java/Mol.java" \
  "$here/../java/NativeHeap.java" "$here/GraphMatchLoad.java"
status=0
LD_PRELOAD="$native_heap" "$java_home/bin/java" -XX:+UseSerialGC -Xcheck:jni \
  -Djava.library.path="$libdir" -Dnativeheap="$native_heap" -Dnativeheap.plant="${PLANT_LEAK_BYTES:-0}" \
  -cp "$classes" GraphMatchLoad "$calls" ${4:+"$4"} \
  > "$classes/stdout" 2> "$classes/stderr" || status=$?
# The library reports each failure as "ERROR: ..." before raising it; the rest is the summary.
grep -v '^ERROR: ' "$classes/stderr" >&2 || true
if [ "$status" != 0 ]; then
  echo "graphmatch load: failed (exit status $status)"
  exit 1
fi
if grep -q -e 'WARNING' -e 'FATAL ERROR' "$classes/stdout" "$classes/stderr"; then
  grep -h -e 'WARNING' -e 'FATAL ERROR' "$classes/stdout" "$classes/stderr" | head -5
  echo "graphmatch load: the JVM reported a JNI misuse"
  exit 1
fi
finished=$(grep -c '^finish dll$' "$classes/stdout" || true)
valid=$(sed -n 's/^  valid calls: //p' "$classes/stderr")
if [ "$finished" != "$valid" ]; then
  echo "graphmatch load: $finished \"finish dll\" lines for $valid valid calls"
  exit 1
fi
echo "graphmatch load: $finished \"finish dll\" lines, one per valid call: passed"

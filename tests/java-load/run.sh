#!/usr/bin/env bash
# Runs the structure search load test: compiles GraphMatchLoad with the front end's
# class, runs it against the libgraphmatch.so in LIBDIR with a fixed heap (so that
# resident memory shows native growth), and checks that every valid call wrote its
# "finish dll" line.
# Usage: tests/java-load/run.sh LIBDIR [calls [faults]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
libdir=$1
calls=${2:-100000}
java_home=${JAVA_HOME:-$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")}
classes=$(mktemp -d)
trap 'rm -rf "$classes"' EXIT
"$java_home/bin/javac" -Xlint:all -Werror -d "$classes" \
  "$here/../java/Kestrel/quarry/drafter/MonophisimSearch.java" "$here/GraphMatchLoad.java"
status=0
"$java_home/bin/java" -Xms64m -Xmx64m -XX:+AlwaysPreTouch -XX:+UseSerialGC -Xcheck:jni \
  -Djava.library.path="$libdir" -cp "$classes" GraphMatchLoad "$calls" ${3:+"$3"} \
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

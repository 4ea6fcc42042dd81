#!/usr/bin/env bash
# The cost per string of each JNI way of reading a string's characters, on the lists of
# the structure search benchmark's targets (about 20 s). Usage: bench/graphmatch/jni_strings/run.sh [out-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../../build/bench-jni-strings}
mkdir -p "$out"
javac_path=$(readlink -f "$(command -v javac)")
java_home=${JAVA_HOME:-$(dirname "$(dirname "$javac_path")")}
"${CXX:-g++}" -std=c++20 -O2 -Wall -Wextra -shared -fPIC -I"$java_home/include" -I"$java_home/include/linux" \
  "$here/jni_strings.cpp" -o "$out/libjni_strings.so"
"$java_home/bin/javac" -d "$out" "$here/JniStrings.java"
"$java_home/bin/java" -Djava.library.path="$out" -cp "$out" JniStrings "$here/../targets.tsv"

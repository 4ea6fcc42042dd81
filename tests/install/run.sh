#!/usr/bin/env bash
# Installs the build into a scratch prefix and uses it from there.
#   run.sh CMAKE BUILD_DIR WORK_DIR JAVAC JAVA
set -euo pipefail
cmake=$1 build=$2 work=$3 javac=$4 java=$5
src=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$work/prefix

fail() { echo "install_prefix: FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
# The component keeps the manifest of this install apart from install_manifest.txt, which
# records a real install (such as /usr/local) that its owner may want to undo.
"$cmake" --install "$build" --prefix "$prefix" --component Unspecified >"$work/install.log" \
  || fail "cmake --install: $(cat "$work/install.log")"
for path in bin/concord bin/tabulate bin/concord-plot bin/concord-import lib/libgraphmatch.so \
            share/man/man1/concord.1.gz share/man/man1/tabulate.1.gz share/man/man1/concord-plot.1.gz \
            share/man/man1/concord-import.1.gz bin/concord-genes share/man/man1/concord-genes.1.gz \
            bin/concord-map share/man/man1/concord-map.1.gz \
            bin/concord-report share/man/man1/concord-report.1.gz \
            share/doc/concordance-tools/examples/all/tree share/doc/concordance-tools/examples/synthetic/tree; do
  [[ -e $prefix/$path ]] || fail "the install lacks $path"
done

# concord-import sources its modules from share/concord-import beside bin/.
[[ -e $prefix/share/concord-import/main.R ]] || fail "the install lacks share/concord-import/main.R"
if Rscript --vanilla -e 'quit(status = !all(sapply(c("limma", "data.table"), requireNamespace, quietly = TRUE)))' \
    >/dev/null 2>&1; then
  "$prefix/bin/concord-import" --help >/dev/null || fail "the installed concord-import does not find its modules"
fi

ex=$prefix/share/doc/concordance-tools/examples
"$prefix/bin/concord" -compare_sites "$ex/all/tree" 20 >"$work/installed.tsv" 2>/dev/null \
  || fail "the installed concord failed on the installed example"
"$build/concord/concord" -compare_sites "$src/examples/all/tree" 20 2>/dev/null | cmp -s - "$work/installed.tsv" \
  || fail "the installed concord's report differs from the build's"
# The installed concord-plot finds its package under the prefix (listing needs numpy only).
if /usr/bin/python3 -c "import numpy" 2>/dev/null; then
  "$prefix/bin/concord-plot" --list "$work/installed.tsv" >"$work/panels.txt" \
    && [[ -s $work/panels.txt ]] || fail "the installed concord-plot cannot list the installed concord's panels"
fi

# The installed concord-report needs nothing beside it: its script and styles are built in.
"$prefix/bin/concord-report" -o "$work/report.html" -compare_sites "$ex/all/tree" 20 2>/dev/null \
  && grep -q 'id="study-data"' "$work/report.html" || fail "the installed concord-report wrote no page"

# The structure editor's call, System.loadLibrary("graphmatch"), with the library under
# the prefix: named by -Djava.library.path, or by LD_LIBRARY_PATH, which OpenJDK adds to
# its default library path.
"$javac" -d "$work/classes" "$src/tests/java/Kestrel/quarry/drafter/MonophisimSearch.java" \
  "$src/packaging/LoadCheck.java" || fail "javac failed"
load() {  # load WAY JAVA_ARGS...: LoadCheck must find the library and search with it
  local way=$1
  shift
  "$@" -cp "$work/classes" LoadCheck >"$work/java.out" 2>"$work/java.err" \
    || fail "with $way the JVM cannot use the installed library: $(cat "$work/java.err")"
  [[ $(cat "$work/java.out") == "finish dll" ]] || fail "with $way the library wrote: $(cat "$work/java.out")"
  echo "install_prefix: a JVM loads $prefix/lib/libgraphmatch.so with $way"
}
unset LD_LIBRARY_PATH
load "-Djava.library.path" "$java" "-Djava.library.path=$prefix/lib"
load "LD_LIBRARY_PATH" env "LD_LIBRARY_PATH=$prefix/lib" "$java"

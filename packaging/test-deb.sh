#!/usr/bin/env bash
# Builds the Debian package and tries it as a user would: installs it with dpkg on this
# machine, runs the installed tools on the installed example trees (their output must
# equal the build's), renders the manual pages, draws a plot, loads libgraphmatch.so
# into a JVM from the default library path, and removes the package again. The machine
# is restored on every exit, failed or not. Needs root; exits 77 (skipped) otherwise.
#   packaging/test-deb.sh [BUILD_DIR]      (default: build/package)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$(realpath -m "${1:-build/package}")
pkg=concordance-tools

say() { echo "test-deb: $*"; }
die() { echo "test-deb: FAILED: $*" >&2; exit 1; }

if [[ $(id -u) -ne 0 ]]; then
  say "SKIPPED: installing a package needs root"
  exit 77
fi
for tool in dpkg-shlibdeps file man; do
  command -v "$tool" >/dev/null || die "$tool is missing (Debian: dpkg-dev, file, man-db)"
done
state=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
if [[ -n $state && $state != not-installed ]]; then
  die "$pkg is already installed here; this test would replace it (remove it with: dpkg --purge $pkg)"
fi

say "building the package in $build"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target installable
rm -f "$build"/${pkg}_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || die "cpack failed: $(cat "$build/cpack.log")"
debs=("$build"/${pkg}_*.deb)
[[ -f ${debs[0]} ]] || die "cpack wrote no package"
deb=${debs[0]}
say "built $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"

# What the package must hold, under /usr.
contents=$(dpkg-deb -c "$deb" | awk '{print substr($6, 2)}')
for path in /usr/bin/concord /usr/bin/concord-chance /usr/bin/concord-genes /usr/bin/concord-map /usr/bin/tabulate /usr/bin/concord-plot /usr/bin/concord-check /usr/bin/concord-import /usr/bin/concord-report \
            /usr/share/concord-plot/concord_plot/__init__.py /usr/share/man/man1/concord-report.1.gz \
            /usr/lib/libgraphmatch.so /usr/share/man/man1/concord.1.gz /usr/share/man/man1/concord-chance.1.gz \
            /usr/share/man/man1/concord-genes.1.gz /usr/share/man/man1/concord-map.1.gz \
            /usr/share/man/man1/tabulate.1.gz /usr/share/man/man1/concord-check.1.gz /usr/share/man/man1/concord-import.1.gz \
            /usr/share/doc/$pkg/examples/all/tree/; do
  grep -qxF "$path" <<<"$contents" || die "the package lacks $path"
done
# dpkg would silently take over files that no package owns, and removing the package
# would then delete them: leave such a machine alone.
while read -r path; do
  if [[ -e $path && ! -d $path ]]; then
    die "$path already exists outside any package; not installing over it"
  fi
done <<<"$contents"

scratch=$(mktemp -d)
installed=no
restore() {
  local status=$?
  if [[ $installed == yes ]]; then
    dpkg --purge "$pkg" >/dev/null || { echo "test-deb: could not remove $pkg" >&2; status=1; }
  fi
  rm -rf "$scratch"
  exit $status
}
trap restore EXIT
trap 'exit 130' INT TERM

installed=yes
dpkg -i "$deb" >/dev/null || die "dpkg -i failed (are python3, python3-matplotlib, python3-numpy, r-base-core and r-bioc-limma installed?)"
say "installed"

cd "$scratch"
unset LD_LIBRARY_PATH
ex=/usr/share/doc/$pkg/examples
[[ $(command -v concord) == /usr/bin/concord ]] || die "concord is not found on PATH as /usr/bin/concord"
if ldd /usr/bin/concord /usr/bin/tabulate /usr/lib/libgraphmatch.so | grep -q "not found"; then
  die "an installed binary misses a shared library"
fi

same_as_build() {  # same_as_build NAME ARGS...: installed and built tool agree byte for byte
  local name=$1
  shift
  "/usr/bin/$name" "$@" >installed.out 2>installed.err || die "installed $name $* failed: $(cat installed.err)"
  local dir=$name
  [[ $name == concord-check ]] && dir=check
  "$build/$dir/$name" "$@" >built.out 2>built.err || die "built $name $* failed"
  cmp -s installed.out built.out && cmp -s installed.err built.err || die "installed $name $* differs from the build"
  [[ -s installed.out ]] || die "installed $name $* wrote nothing"
}
same_as_build concord -compare_sites "$ex/all/tree" 3000
cp installed.out sites.tsv
same_as_build concord -compare_platforms_with_refseq_mapping "$ex/synthetic/refseq_mapping.tsv" "$ex/synthetic/tree" 20
same_as_build tabulate "$ex/all/refseq_mapping.tsv" "$ex/all/tree"
same_as_build tabulate "$ex/synthetic/refseq_mapping.tsv" "$ex/synthetic/tree"
same_as_build concord-check "$ex/synthetic/tree" "$ex/synthetic/refseq_mapping.tsv"
/usr/bin/concord-chance -summary -compare_sites "$ex/all/tree" 3000 >chance.tsv 2>/dev/null \
  && [[ $(head -n 1 chance.tsv) == *$'\tPValue\tFold\t'* ]] || die "installed concord-chance failed"
/usr/bin/concord-genes -compare_sites "$ex/all/tree" 3000 >genes.tsv 2>/dev/null \
  && [[ $(head -n 1 genes.tsv) == *$'\tDirections\tKey\t'* && $(wc -l <genes.tsv) -gt 1 ]] || die "installed concord-genes failed"
/usr/bin/concord-map -summary -compare_sites "$ex/all/tree" 3000 >map.tsv 2>/dev/null \
  && [[ $(head -n 1 map.tsv) == *$'\tSignedLog10P\tSignedLog10P_BY' ]] || die "installed concord-map failed"
/usr/bin/concord-report -o report.html -compare_sites "$ex/all/tree" 500 2>/dev/null \
  && grep -q 'id="study-data"' report.html || die "installed concord-report wrote no page"
say "concord, tabulate, concord-check, concord-chance, concord-genes, concord-map and concord-report run on the example trees"

/usr/bin/concord-plot -o sites.png sites.tsv || die "concord-plot failed"
[[ $(head -c 8 sites.png | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || die "concord-plot wrote no PNG"
say "concord-plot draws the example report"

/usr/bin/concord-import --help >/dev/null || die "concord-import --help failed"
say "concord-import runs"

for page in concord concord-chance concord-genes concord-map tabulate concord-plot concord-check concord-import concord-report; do
  file=/usr/share/man/man1/$page.1.gz
  [[ $(man -w "$page") == "$file" ]] || die "man does not find $page in $file"
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$file" 2>&1 >/dev/null) || die "man -l $file failed"
  [[ -z $out ]] || die "man -l $file warns: $out"
done
say "manual pages render without warnings"

# The Java front end's view: System.loadLibrary("graphmatch") with no library path set.
if command -v javac >/dev/null && command -v java >/dev/null; then
  javac -d classes "$src/tests/java/Kestrel/quarry/drafter/MonophisimSearch.java" "$src/packaging/LoadCheck.java" \
    || die "javac failed"
  java -cp classes LoadCheck >java.out 2>java.err || die "the JVM could not use the installed library: $(cat java.err)"
  [[ $(cat java.out) == "finish dll" ]] || die "the installed library wrote $(cat java.out) to standard output"
  say "a JVM loads the installed libgraphmatch.so from its default library path"
else
  say "no JDK: the JVM load of libgraphmatch.so is not tried"
fi

dpkg --purge "$pkg" >/dev/null
installed=no
[[ ! -e /usr/bin/concord && ! -e /usr/lib/libgraphmatch.so ]] || die "files remain after removing $pkg"
say "removed; passed"

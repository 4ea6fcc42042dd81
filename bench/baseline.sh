#!/usr/bin/env bash
# Builds targets of an earlier commit in Release, beside the current checkout, so that a
# benchmark can run the old and the new build side by side in one run: timings on a
# shared machine drift from hour to hour, ratios measured together do not. The commit is
# checked out into a temporary git worktree that is removed again once it is built; the
# build directory stays, and a later call for the same commit and targets reuses it.
# Usage: bench/baseline.sh COMMIT BUILD_DIR TARGET...
set -euo pipefail
if (($# < 3)); then
  echo "usage: bench/baseline.sh COMMIT BUILD_DIR TARGET..." >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify "$1^{commit}")
build=$2
shift 2
stamp="$commit $*"

if [[ -f $build/baseline-stamp && $(<"$build/baseline-stamp") == "$stamp" ]]; then
  exit 0
fi
# Only a directory this script made (or an empty one) is ever emptied.
if [[ -e $build && ! -f $build/baseline-stamp && -n $(ls -A "$build") ]]; then
  echo "baseline.sh: $build exists and is not a baseline build; give another directory" >&2
  exit 1
fi
rm -rf "$build"
mkdir -p "$build"

src=$(mktemp -d /tmp/baseline-src.XXXXXX)
cleanup() {
  git -C "$root" worktree remove --force "$src" 2>/dev/null || true
  rm -rf "$src"
  git -C "$root" worktree prune
}
trap cleanup EXIT
git -C "$root" worktree add --detach --force "$src" "$commit" >/dev/null 2>&1
echo "baseline.sh: building $* of ${commit:0:7} into $build" >&2
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-2}" --target "$@" >/dev/null
echo "$stamp" >"$build/baseline-stamp"

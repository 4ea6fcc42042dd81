#!/usr/bin/env bash
# The structure search of today beside that of an earlier commit (default 7b49bc6, the
# build before the reading of the strings was reworked) and the Boost peer, in one run:
# per-query times and the speed-up. Usage: bench/graphmatch/compare.sh [COMMIT] [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/run.sh" --baseline "${1:-7b49bc6}" "${@:2}"

#!/usr/bin/env bash
# Checks manual pages: groff with every warning, mandoc's lint and man's own rendering
# must all succeed without a word. Exits 77 (skipped) when one of the tools is missing.
#   lint.sh PAGE...
set -uo pipefail

missing=()
for tool in groff mandoc man; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "SKIPPED: ${missing[*]} not installed (Debian: groff-base mandoc man-db); manual pages not linted"
  exit 77
fi

export LC_ALL=C.UTF-8 MANWIDTH=80
status=0
check() {  # check PAGE COMMAND...: the command must exit 0 and print nothing
  local page=$1 out
  shift
  if ! out=$("$@" 2>&1) || [[ -n $out ]]; then
    echo "$page: $* reports:"
    echo "${out:-(a failure status)}"
    status=1
  fi
}
for page in "$@"; do
  before=$status
  status=0
  check "$page" groff -ww -man -z "$page"
  check "$page" mandoc -T lint -W warning "$page"
  check "$page" sh -c 'man --warnings=w -l "$1" >/dev/null' sh "$page"
  [[ $status -eq 0 ]] && echo "$page: clean"
  ((status |= before))
done
exit $status

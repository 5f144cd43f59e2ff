#!/usr/bin/env bash
# Runs the Windows-side end-to-end tests under Wine and returns their exit
# code. Usage: run_e2e.sh E2E_TESTS_EXE TOBREL_EXE VQHOST_EXE [NAME_FILTER]
set -u
if [ $# -lt 3 ]; then
  echo "usage: $0 E2E_TESTS_EXE TOBREL_EXE VQHOST_EXE [NAME_FILTER]" >&2
  exit 2
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../scripts/wine-env.sh
source "$here/../../scripts/wine-env.sh" || exit 1

e2e="$1" tobrel="$2" vqhost="$3" filter="${4:-}"
work="$(cd "$(dirname "$e2e")" && pwd)/e2e-work"
mkdir -p "$work"

args=("$(tobrel_winpath "$tobrel")" "$(tobrel_winpath "$vqhost")" "$(tobrel_winpath "$work")")
[ -n "$filter" ] && args+=("$filter")
tobrel_wine "$e2e" "${args[@]}"

#!/usr/bin/env bash
# Runs the conformance suite under Wine and returns its exit code.
# Usage: run_conformance.sh CONFORMANCE_EXE [FILTER...]
#
# Run as root, the suite runs as an ordinary user (uid and gid 65534, or
# TOBREL_CONFORMANCE_UID), in a prefix and home of that user's: as root,
# Wine opens read-only files for writing.
set -u
if [ $# -lt 1 ]; then
  echo "usage: $0 CONFORMANCE_EXE [FILTER...]" >&2
  exit 2
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shift

if [ "$(id -u)" = 0 ] && [ -z "${TOBREL_CONFORMANCE_INNER:-}" ]; then
  uid="${TOBREL_CONFORMANCE_UID:-65534}"
  as_user=(setpriv "--reuid=$uid" "--regid=$uid" --clear-groups)
  # The user's own folder beside the exe, kept for the prefix it holds; a
  # fresh one elsewhere when the user cannot reach the build folder.
  root="$(dirname "$exe")/conformance-user"
  mkdir -p "$root" && chown "$uid:$uid" "$root"
  if ! "${as_user[@]}" test -w "$root"; then
    root="$(mktemp -d)"
    chown "$uid:$uid" "$root"
    trap 'rm -rf "$root"' EXIT
  fi
  # The user runs copies: the checkout may be out of its reach.
  mkdir -p "$root/bin/scripts" "$root/bin/tests/conformance"
  cp "$here/../../scripts/wine-env.sh" "$root/bin/scripts/"
  cp "$here/run_conformance.sh" "$root/bin/tests/conformance/"
  cp "$exe" "$root/bin/conformance.exe"
  chown -R "$uid:$uid" "$root/bin"
  "${as_user[@]}" env -u XAUTHORITY -u DISPLAY HOME="$root" TOBREL_CONFORMANCE_INNER=1 \
    TOBREL_BUILD_ROOT="$root" WINEPREFIX="$root/wine-prefix" \
    bash "$root/bin/tests/conformance/run_conformance.sh" "$root/bin/conformance.exe" "$@"
  exit $?
fi

# shellcheck source=../../scripts/wine-env.sh
source "$here/../../scripts/wine-env.sh" || exit 1
tobrel_wine "$exe" "$@"

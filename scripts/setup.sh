#!/usr/bin/env bash
# Installs, on Debian, whatever the build, the tests and the demo need and
# is missing, and says what it installs. Run as root.
set -euo pipefail

packages=(git cmake make g++ libgtest-dev clang-format g++-mingw-w64-i686-win32
          g++-multilib googletest
          clang libclang-rt-14-dev
          wine wine32:i386 xvfb imagemagick locales fonts-ipafont-gothic
          gnuplot-nox)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}; run this as root to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: enabling the i386 architecture for 32-bit Wine"
  dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
if ! { apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "setup: installing failed" >&2
  exit 1
fi
rm -f "$log"
echo "setup: done"

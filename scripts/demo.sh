#!/usr/bin/env bash
# Builds tobrel.exe and runs it under Wine against the vqhost window: shows
# the menu for a query, takes a screenshot of it, chooses the second entry
# and prints what happened. Ends by itself.
#
#   scripts/demo.sh [X Y [WORD...]]     (default: 120 160 red green blue)
set -eu
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

x="${1:-120}" y="${2:-160}"
shift $(( $# < 2 ? $# : 2 ))
if [ $# -eq 0 ]; then set -- red green blue; fi

bash scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32

bin="$root/build/win32"
demo="$root/build/demo"
# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"

rm -rf "$demo"
mkdir -p "$demo"
cp "$bin/tobrel.exe" "$demo/tobrel.exe"
# A short history from earlier runs.
printf 'blue sky\r\nOld Query\r\n' >"$demo/tobrel.dat"

tobrel_wine "$bin/tools/desktop/demo_driver.exe" "$(tobrel_winpath "$demo")" \
  "$(tobrel_winpath "$bin/tools/vqhost/vqhost.exe")" "$x" "$y" "$@" &
driver=$!

if tobrel_wait_file "$demo/menu-open" "$driver" 750; then
  if import -window root "$demo/menu.png"; then
    read -r mx my mw mh <"$demo/menu-open"
    convert "$demo/menu.png" +repage \
      -crop "$((mw + 40))x$((mh + 40))+$((mx > 20 ? mx - 20 : 0))+$((my > 20 ? my - 20 : 0))" \
      +repage "$demo/menu-crop.png" || true
  else
    echo "demo: no screenshot (import failed)" >&2
  fi
fi
touch "$demo/shot-done"

status=0
wait "$driver" || status=$?
echo
if [ -s "$demo/report.txt" ]; then
  cat "$demo/report.txt"
fi
if [ -s "$demo/menu.png" ]; then
  echo "screenshot:         build/demo/menu.png (menu alone: build/demo/menu-crop.png)"
fi
if [ "$status" -ne 0 ]; then
  echo "demo: the run failed (exit $status)" >&2
fi
exit "$status"

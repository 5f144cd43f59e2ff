#!/usr/bin/env bash
# Measures tobrel.exe against a bare C program that does the same job with
# only the calls the job takes, under Wine: start -> Alt+K as the host sees
# it, start -> menu and, once the menu has settled, Escape -> exit, and the
# peak RSS, interleaved runs, for several history sizes. Prints the table,
# writes the raw rows to build/bench/*.csv and a chart to
# build/bench/chart.png.
#
#   bash scripts/bench.sh [--rounds N] [--huge] [--burst N] [--smoke]
#
#   --rounds N  rounds per history size (default 30)
#   --huge      also a 10 MB history (3 rounds: its menu alone takes minutes)
#   --burst N   also N bursts of tobrel a size: 10 runs started 20 ms apart
#               (build/bench/burst.csv)
#   --smoke     a short check that the benchmark works (2 rounds, small
#               histories); its times mean nothing
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=30 huge=0 smoke=0 burst=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --huge) huge=1; shift ;;
    --burst) burst=(--burst "$2"); shift 2 ;;
    --smoke) smoke=1; shift ;;
    *) echo "usage: $0 [--rounds N] [--huge] [--burst N] [--smoke]" >&2; exit 2 ;;
  esac
done

# History sizes in bytes; 0 is a history of four lines.
sizes="0,102400,1048576"
[ "$huge" = 1 ] && sizes="$sizes,10485760:3"
out=build/bench
if [ "$smoke" = 1 ]; then
  rounds=2 sizes="0,102400" out=build/bench-smoke
fi

bash scripts/setup.sh
cmake --preset win32 >/dev/null
# shellcheck source=jobs.sh
source scripts/jobs.sh
cmake --build --preset win32 -j "$TOBREL_JOBS" \
  --target tobrel bare_picker bench_driver vqhost >/dev/null

bin=build/win32
mkdir -p "$out"
rm -f "$out"/*.csv "$out"/chart.png

# shellcheck source=wine-env.sh
source scripts/wine-env.sh
# One server for the whole measurement, started before the first run.
wineserver -p
tobrel_wine "$bin/bench/bench_driver.exe" "${burst[@]}" "$(tobrel_winpath "$out")" \
  "$(tobrel_winpath "$out/work")" "$(tobrel_winpath "$bin/tools/vqhost/vqhost.exe")" \
  "$rounds" "$sizes" "tobrel=$(tobrel_winpath "$bin/tobrel.exe")" \
  "bare=$(tobrel_winpath "$bin/bench/bare_picker.exe")"

gnuplot -e "dir='$out'; smoke=$smoke" bench/chart.gp
echo "bench: rows in $out/runs.csv, $out/summary.csv and $out/compare.csv, chart in $out/chart.png"

#!/usr/bin/env bash
# Takes tobrel.exe out of the release zip and checks it under Wine: the zip
# holds exactly its three files, a whole run works, and release_checks.exe
# reads back its version information and manifest and runs it at 144 dpi.
# Usage: run_release_e2e.sh ZIP E2E_TESTS_EXE RELEASE_CHECKS_EXE VQHOST_EXE
set -u
if [ $# -ne 4 ]; then
  echo "usage: $0 ZIP E2E_TESTS_EXE RELEASE_CHECKS_EXE VQHOST_EXE" >&2
  exit 2
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
zip="$1" e2e="$2" checks="$3" vqhost="$4"
# shellcheck source=../../scripts/release-lib.sh
source "$here/../../scripts/release-lib.sh"
release_expect_entries "$zip" || exit 1

work="$(cd "$(dirname "$checks")" && pwd)/release-work"
rm -rf "$work"
mkdir -p "$work/unzipped" "$work/e2e" "$work/checks"
(cd "$work/unzipped" && cmake -E tar xf "$zip") || exit 1
exe="$work/unzipped/tobrel.exe"

# shellcheck source=../../scripts/wine-env.sh
source "$here/../../scripts/wine-env.sh" || exit 1
status=0
tobrel_wine "$e2e" "$(tobrel_winpath "$exe")" "$(tobrel_winpath "$vqhost")" \
  "$(tobrel_winpath "$work/e2e")" "choose: a word entry" || status=1
trace="$work/font-trace.txt"
WINEDEBUG=trace+font tobrel_wine "$checks" "$(tobrel_winpath "$exe")" \
  "$(tobrel_winpath "$vqhost")" "$(tobrel_winpath "$work/checks")" 2>"$trace" || status=1

# The error form's font, as Wine created it: "ＭＳ Ｐゴシック" (UTF-16 in the
# trace), Shift-JIS, scaled from 12 to 18 pixels at 144 dpi.
face='L"\ff2d\ff33 \ff30\30b4\30b7\30c3\30af"'
heights="$(grep -a 'NtGdiHfontCreate' "$trace" | grep -aF "$face" |
           sed -n 's/.*NtGdiHfontCreate (\(-\?[0-9]*\) .* \([0-9]*\)) L".*/\1 \2/p' | sort -u)"
if [ "$heights" = "-18 128" ]; then
  echo "[ OK ] 144 dpi: the form's font is 18 pixels high, Shift-JIS"
else
  echo "[ FAILED ] 144 dpi: the form's font is 18 pixels high, Shift-JIS: created as" \
    "'${heights:-nothing}' (height charset; trace in $trace)"
  status=1
fi
exit "$status"

#!/usr/bin/env bash
# Builds the release from scratch and checks that it can be built again:
#   build/release/tobrel-VERSION-win32.zip   tobrel.exe, readme.txt, LICENSE.txt
#   build/release/SHA256SUMS
# The zip's entry times are the last commit's (SOURCE_DATE_EPOCH). A second
# build from a copy of the sources in another folder must give the same
# exe and the same zip, byte for byte.
#
#   scripts/release.sh [--no-check]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=1
[ "${1:-}" = "--no-check" ] && check=0

bash "$root/scripts/setup.sh"
# shellcheck source=release-lib.sh
source "$root/scripts/release-lib.sh"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct)"
fi
export SOURCE_DATE_EPOCH

out="$root/build/release"
rm -rf "$out"
mkdir -p "$out"
zip="$(release_build "$root")"
name="$(basename "$zip")"
cp "$zip" "$out/$name"
(cd "$out" && sha256sum "$name" >SHA256SUMS)
release_expect_entries "$out/$name"
release_expect_english_pointer "$root/docs/readme.txt"

if [ "$check" -eq 1 ]; then
  # Another folder, with a path of another length, catches a build path
  # that leaks into the binary.
  copy="$out/check/a-clone-somewhere-else/tobrel"
  release_copy_sources "$root" "$copy"
  again="$(release_build "$copy")"
  release_compare "$root/build/release/tree/tobrel.exe" "$copy/build/release/tree/tobrel.exe"
  release_compare "$out/$name" "$again"
  rm -rf "$out/check"
  echo "release: a second build from another folder is identical"
fi

echo "release: $out/$name ($(stat -c %s "$out/$name") bytes)"
echo "release: $out/SHA256SUMS"
cat "$out/SHA256SUMS"

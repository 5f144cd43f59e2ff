# Sourced by release.sh: building the release zip and comparing builds.

# shellcheck source=jobs.sh
source "$(dirname "${BASH_SOURCE[0]}")/jobs.sh"

# Configures, builds and packages the release preset of source tree SRC
# from scratch; prints the zip's path.
release_build() {
  local src="$1" tree="$1/build/release/tree"
  rm -rf "$tree"
  (
    cd "$src"
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$TOBREL_JOBS" >/dev/null
    cpack --preset release >/dev/null
  ) || { echo "release: building in $src failed" >&2; return 1; }
  ls "$tree"/package/tobrel-*-win32.zip
}

# The files git knows of (committed or not), copied to DEST.
release_copy_sources() {
  local src="$1" dest="$2"
  rm -rf "$dest"
  mkdir -p "$dest"
  (cd "$src" && git ls-files -z -co --exclude-standard | tar -c --null -T - -f -) |
    tar -x -f - -C "$dest"
}

# Fails, naming the first run of differing bytes, unless A and B are equal.
release_compare() {
  local a="$1" b="$2"
  if cmp -s "$a" "$b"; then return 0; fi
  local sa sb
  sa=$(stat -c %s "$a") sb=$(stat -c %s "$b")
  echo "release: $(basename "$a") differs between two builds ($sa and $sb bytes)" >&2
  # cmp -l numbers bytes from 1; the run ends at the first equal byte.
  cmp -l "$a" "$b" 2>/dev/null | awk '
    NR == 1 { start = $1; end = $1; next }
    $1 == end + 1 { end = $1; next }
    { exit }
    END { if (start) printf "release: first differing bytes at offsets 0x%X to 0x%X\n", start - 1, end - 1 }' >&2
  if [ "$sa" != "$sb" ]; then echo "release: the sizes differ" >&2; fi
  return 1
}

# Fails unless the zip holds exactly the exe, the guide and the licence.
release_expect_entries() {
  local entries
  entries="$(cmake -E tar tf "$1" | sort | tr '\n' ' ')"
  if [ "$entries" != "LICENSE.txt readme.txt tobrel.exe " ]; then
    echo "release: $1 holds: $entries; expected LICENSE.txt readme.txt tobrel.exe" >&2
    return 1
  fi
}

# Fails unless the guide's line 2 points to the line where its English half
# begins: edits to the Japanese half move it.
release_expect_english_pointer() {
  local guide="$1" line
  line="$(sed -n '2s/.*from line \([0-9]*\).*/\1/p' "$guide")"
  if [ -z "$line" ] || ! sed -n "$((line + 1))p" "$guide" | grep -q 'English guide'; then
    echo "release: line 2 of the guide points to line ${line:-?}, not to where the English half begins" >&2
    return 1
  fi
}

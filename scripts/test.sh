#!/usr/bin/env bash
# Builds everything and runs all tests, in stages: set-up, the layout of the
# sources, the native tests
# on the simulated desktop, the same built as a 32-bit program as the exe
# is, the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, a short run of each fuzzer, the Windows build,
# a short run of the benchmark, the end-to-end tests with the real exe under
# Wine and the release exe's limits, then the release, checked to build the
# same bytes twice.
#
# Each stage's output goes to build/test-logs/STAGE.log. The script prints
# one line a stage and ends with "N passed, N failed" (stages). The first
# stage that fails has its log printed; the later ones are not run, and the
# script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
# shellcheck source=jobs.sh
source scripts/jobs.sh

preset_tests() {
  cmake --preset "$1"
  cmake --build --preset "$1" -j "$TOBREL_JOBS"
  ctest --preset "$1" -j "$TOBREL_JOBS"
}

stage_setup() { bash scripts/setup.sh; }
# The C and C++ sources as .clang-format lays them out.
stage_format() {
  git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}
stage_native() { preset_tests native; }
# Pointers and sizes as the exe has them (g++ -m32).
stage_native32() { preset_tests native32; }
stage_sanitize() { preset_tests sanitize; }
stage_fuzz() { bash scripts/fuzz.sh 10; }
stage_win32_build() {
  cmake --preset win32
  cmake --build --preset win32 -j "$TOBREL_JOBS"
}
# The benchmark, briefly: it must run and check its runs; its times are
# not judged here.
stage_bench_smoke() { bash scripts/bench.sh --smoke; }
stage_win32_tests() { ctest --preset win32; }
# The release zip, built twice from different folders: both must be equal.
stage_release() { bash scripts/release.sh; }

stages=(setup format native native32 sanitize fuzz win32_build bench_smoke win32_tests release)

# What a passed stage's log says in a few words.
summary() {
  local log="$1" line
  case "$2" in
    native | native32 | sanitize | win32_tests)
      line="$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -1)"
      echo "${line##* out of } tests"
      ;;
    fuzz) echo "$(grep -c '^fuzz .* executions' "$log") fuzzers, 10 s each" ;;
    format) echo "$(git ls-files '*.c' '*.cpp' '*.h' | wc -l) sources as .clang-format has them" ;;
    win32_build) echo "build/win32: tobrel.exe and the test programs" ;;
    bench_smoke)
      # The driver's table rows end "(N runs)", in Windows line ends.
      tr -d '\r' <"$log" |
        awk '$NF == "runs)" { n += substr($(NF - 1), 2) } END { print n + 0 " timed runs checked" }'
      ;;
    release) grep -oE 'build/release/tobrel-.*\.zip' "$log" | tail -1 | sed 's/$/, built the same twice/' ;;
    *) echo "done" ;;
  esac
}

passed=0 failed=0
for stage in "${stages[@]}"; do
  log="$logs/$stage.log"
  started=$SECONDS
  # In the background, so that set -e holds inside the stage as well.
  ("stage_$stage") >"$log" 2>&1 &
  if wait $!; then
    passed=$((passed + 1))
    printf 'PASS %-12s %s (%d s)\n' "$stage" "$(summary "$log" "$stage")" $((SECONDS - started))
  else
    failed=$((failed + 1))
    printf 'FAIL %-12s (%d s); its log, %s:\n' "$stage" $((SECONDS - started)) "$log"
    cat "$log"
    printf 'FAIL %-12s (end of %s)\n' "$stage" "$log"
    break
  fi
done
for skipped in "${stages[@]:$((passed + failed))}"; do
  printf 'SKIP %-12s not run after the failure\n' "$skipped"
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

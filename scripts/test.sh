#!/usr/bin/env bash
# Builds everything and runs all tests: the native ones on the simulated
# desktop, the same under AddressSanitizer and UndefinedBehaviorSanitizer, a
# short run of each fuzzer, a short run of the benchmark, the end-to-end ones
# with the real exe under Wine and the release exe's limits, then the
# release, checked to build the same bytes twice.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# shellcheck source=jobs.sh
source scripts/jobs.sh
for preset in native sanitize; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$TOBREL_JOBS"
  ctest --preset "$preset" -j "$TOBREL_JOBS"
done

bash scripts/fuzz.sh 10

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$TOBREL_JOBS"
# The benchmark, briefly: it must run and check its runs; its times are
# not judged here.
bash scripts/bench.sh --smoke
ctest --preset win32

# The release zip, built twice from different folders: both must be equal.
bash scripts/release.sh

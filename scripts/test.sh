#!/usr/bin/env bash
# Builds everything and runs all tests: the native ones on the simulated
# desktop, then the end-to-end ones with the real exe under Wine, then the
# release, checked to build the same bytes twice.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
ctest --preset win32

# The release zip, built twice from different folders: both must be equal.
bash scripts/release.sh

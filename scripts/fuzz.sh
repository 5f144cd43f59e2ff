#!/usr/bin/env bash
# Builds the fuzzers (clang, ASan, UBSan) and runs them all at once, each for
# SECONDS (default 10) starting from its committed seeds, then prints each
# one's executions and coverage. Usage: fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
names=(str_to_int command_line history_file program_run ansi_string)

bash scripts/setup.sh
cmake --preset fuzz >/dev/null
# shellcheck source=jobs.sh
source scripts/jobs.sh
cmake --build --preset fuzz -j "$TOBREL_JOBS"

runs=build/fuzz/runs
rm -rf "$runs"
pids=()
for name in "${names[@]}"; do
  # New inputs go to the run's own folder; the committed seeds stay as they are.
  mkdir -p "$runs/$name/corpus"
  build/fuzz/tests/fuzz/fuzz_"$name" -max_total_time="$seconds" -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$runs/$name/" \
    "$runs/$name/corpus" "tests/fuzz/corpus/$name" >"$runs/$name/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$runs/$name/log" | tail -1)
    execs=$(sed -nE 's/^stat::number_of_executed_units: ([0-9]+)/\1/p' "$runs/$name/log")
    cov=$(sed -nE 's/.* cov: ([0-9]+) ft: ([0-9]+) corp: ([0-9]+).*/\1 edges, \2 features, \3 inputs kept/p' <<<"$done_line")
    echo "fuzz $name: $execs executions, coverage $cov"
  else
    failed=1
    echo "fuzz $name FAILED (log and input in $runs/$name/):" >&2
    tail -40 "$runs/$name/log" >&2
  fi
done
exit "$failed"

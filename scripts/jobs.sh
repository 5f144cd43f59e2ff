# Sourced: TOBREL_JOBS, the build jobs to use. The machine is shared with
# Wine runs and fuzzers, so no more than six.
TOBREL_JOBS="$(nproc 2>/dev/null || echo 2)"
if [ "$TOBREL_JOBS" -gt 6 ]; then TOBREL_JOBS=6; fi

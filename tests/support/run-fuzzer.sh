#!/bin/sh
# Runs one libFuzzer binary over its corpus, seeded from the source tree.
#   KORVANE_FUZZ_RUNS=N     a fixed number of inputs from a fixed random seed: the same inputs on every
#                           machine, so a test run passes or fails the same way everywhere (make test)
#   KORVANE_FUZZ_SECONDS=S  explore for S seconds from a fresh random seed (make fuzz)
set -eu
bin=$1
corpus=$2
seeds=${3:-}
if [ -n "$seeds" ] && [ -d "$seeds" ]; then
    cp -f "$seeds"/* "$corpus"/ 2>/dev/null || true
fi
common="-timeout=60 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1"
if [ -n "${KORVANE_FUZZ_RUNS:-}" ]; then
    # shellcheck disable=SC2086
    exec "$bin" -seed=1 -runs="$KORVANE_FUZZ_RUNS" -max_total_time=900 $common "$corpus"
fi
# shellcheck disable=SC2086
exec "$bin" -max_total_time="${KORVANE_FUZZ_SECONDS:-20}" $common "$corpus"

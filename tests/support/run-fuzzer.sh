#!/bin/sh
# Runs one libFuzzer binary, seeded from the source tree.
#   KORVANE_FUZZ_RUNS=N     a fixed number of inputs from a fixed random seed, starting from the seed
#                           inputs alone each time, so every test run covers the same ground (make test)
#   KORVANE_FUZZ_SECONDS=S  explore for S seconds from a fresh random seed, growing the corpus that
#                           earlier explorations left (make fuzz)
set -eu
bin=$1
corpus=$2
seeds=${3:-}
common="-timeout=60 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1"
if [ -n "${KORVANE_FUZZ_RUNS:-}" ]; then
    # Starting from what earlier runs found, each test run would go deeper than the one before it and
    # could fail where the last one passed.
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
fi
if [ -n "$seeds" ] && [ -d "$seeds" ]; then
    cp -f "$seeds"/* "$corpus"/ 2>/dev/null || true
fi
if [ -n "${KORVANE_FUZZ_RUNS:-}" ]; then
    # shellcheck disable=SC2086
    "$bin" -seed=1 -runs="$KORVANE_FUZZ_RUNS" -max_total_time=900 $common "$corpus"
    exit 0
fi
# shellcheck disable=SC2086
exec "$bin" -max_total_time="${KORVANE_FUZZ_SECONDS:-20}" $common "$corpus"

#!/bin/sh
# Runs one libFuzzer binary for a bounded time over its corpus, seeded from the source tree.
set -eu
bin=$1
corpus=$2
seeds=${3:-}
seconds=${KORVANE_FUZZ_SECONDS:-20}
if [ -n "$seeds" ] && [ -d "$seeds" ]; then
    cp -f "$seeds"/* "$corpus"/ 2>/dev/null || true
fi
exec "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 "$corpus"

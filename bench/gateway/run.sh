#!/bin/sh
# Relay throughput and per-message latency through the gateway against sending straight to the same server
# (postfix's smtp-sink), with 1 and 20 mail programs at once, measured side by side in one run.
# Options are passed on: --messages N, --size BYTES, --clients 1,20, --rounds R, --log.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${KORVANE_BENCH_BUILD:-$root/build/bench-gateway}
cmake -S "$root/bench/gateway" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 >/dev/null
exec "$build/korvane_gateway_bench" "$@"

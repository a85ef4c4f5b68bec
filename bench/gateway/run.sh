#!/bin/sh
# Relay throughput and per-message latency through the gateway against sending straight to the same server
# (postfix's smtp-sink), with 1 and 20 mail programs at once, measured side by side in one run.
#   bench/gateway/run.sh [build-folder] [--messages N] [--size BYTES] [--line BYTES] [--clients 1,20]
#                        [--rounds R] [--log]
# The build folder (default build/run) is one configured with -DKORVANE_BENCH=ON, as `make bench` leaves it.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/run
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    build=$1
    shift
fi
program=$build/bench/gateway/korvane_gateway_bench
if [ ! -x "$program" ]; then
    echo "gateway bench: $program is missing; build with -DKORVANE_BENCH=ON (make bench does)" >&2
    exit 1
fi
exec "$program" "$@"

#!/bin/sh
# Oskelt against ref (ref-client.py, the least a correct client does) and fetchmail, from dovecot into
# smtp-sink: messages/s, MB/s, peak memory and system calls per message of each, and the goals' ratios.
#   bench/pulltool/run.sh [build-folder]     (default build/run, as `make build-run` leaves it; needs root)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/run}
shift || true
exec /usr/bin/python3 "$here/pull-bench.py" --oskelt "$build/bin/Oskelt" "$@"

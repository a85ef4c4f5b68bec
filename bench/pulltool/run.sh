#!/bin/sh
# Oskelt against fetchmail, from dovecot into smtp-sink: messages/s, MB/s and peak memory of both.
#   bench/pulltool/run.sh [build-folder]     (default build/run, as `make build-run` leaves it; needs root)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/run}
shift || true
exec /usr/bin/python3 "$here/pull-bench.py" --oskelt "$build/bin/Oskelt" "$@"

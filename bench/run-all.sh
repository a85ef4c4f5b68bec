#!/bin/sh
# Runs every benchmark against its peer, side by side in one run; prints the ratios. Not part of the
# tests. Needs root (private network namespaces, the servers' well-known ports) and a build folder
# configured with -DKORVANE_BENCH=ON (default build/run, as `make bench` leaves it).
set -eu
build_dir=${1:-build/run}
here=$(dirname "$0")
"$here/pulltool/run.sh" "$build_dir"
"$here/gateway/run.sh" "$build_dir"
# The data log on against off: 20 mail programs with 200 messages each.
"$here/gateway/run.sh" "$build_dir" --log --clients 20 --messages 4000 --rounds 1
# The data log flooded with long lines: 15 messages of 40 lines of 1 MB; its peak memory shows the bound.
"$here/gateway/run.sh" "$build_dir" --log --clients 1 --messages 15 --size 40000000 --line 1000000 --rounds 1
"$build_dir/bench/pullimport/korvane_import_line_bench"
"$build_dir/bench/settings/korvane_settings_bench"

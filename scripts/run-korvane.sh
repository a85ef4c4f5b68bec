#!/bin/sh
# Starts the freshly built Korvane; without a display it runs headless by itself.
set -eu
build_dir=${1:-build/run}
exec "$build_dir/bin/Korvane"

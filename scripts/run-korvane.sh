#!/bin/sh
# Starts the freshly built Korvane; without a display Qt draws offscreen.
set -eu
build_dir=${1:-build/run}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
    echo "run-korvane: no display, Korvane runs headless (log entries go to standard output)" >&2
fi
exec "$build_dir/bin/Korvane"

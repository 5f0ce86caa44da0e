#!/usr/bin/env bash
# Starts the system. Until the desktop window is built, runs the bundled demo PCode file with
# the command-line tool and says so.
set -euo pipefail
build=${1:-build/release}
if [ -x "$build/app/skelmar" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: set DISPLAY (or run under xvfb-run) to start the Skelmar window." >&2
    exit 1
  fi
  exec "$build/app/skelmar" "${@:2}"
fi
echo "The desktop window is not built yet; running the demo PCode file with skelmarc:"
exec "$build/cli/skelmarc" run examples/demo.skc

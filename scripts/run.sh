#!/usr/bin/env bash
# Starts the Skelmar window (any further arguments are passed on: a program file to open).
set -euo pipefail
build=${1:-build/release}
shift || true
if [ ! -x "$build/app/skelmar" ]; then
  echo "The desktop window is not part of this build (configured without SKELMAR_GUI?);" >&2
  echo "running the demo PCode file with skelmarc instead:" >&2
  exec "$build/cli/skelmarc" run examples/demo.skc
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the Skelmar window needs one. Set DISPLAY, or start it in a virtual display" >&2
  echo "with: xvfb-run $build/app/skelmar" >&2
  exit 1
fi
exec "$build/app/skelmar" "$@"

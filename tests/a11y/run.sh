#!/usr/bin/env bash
# Starts a check script (check_tree.py unless the first argument names another) in a virtual X display and a private D-Bus session. Exits 77 (skipped)
# with a message when a tool it needs is missing. pyatspi is Debian's package, so the system's
# python3 runs the script whatever python3 comes first on the PATH.
set -u
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
missing=()
command -v xvfb-run >/dev/null || missing+=("xvfb-run (xvfb)")
command -v dbus-run-session >/dev/null || missing+=("dbus-run-session (dbus-daemon)")
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=("at-spi-bus-launcher (at-spi2-core)")
{ [ -x "$python" ] && "$python" -c 'import pyatspi' 2>/dev/null; } || missing+=("pyatspi for $python (python3-pyatspi)")
if [ ${#missing[@]} -gt 0 ]; then
  echo "Accessibility test skipped: missing ${missing[*]}; scripts/setup.sh installs them"
  exit 77
fi
# The session's own bus daemons talk a lot on stderr; only the script's findings matter.
script=check_tree.py
case "${1:-}" in *.py) script=$1; shift ;; esac
exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
  dbus-run-session -- "$python" "$here/$script" "$@" 2> >(grep -v -e '^dbus-daemon' -e 'SpiRegistry daemon' >&2)

#!/usr/bin/env bash
# setup.sh [run|test]: installs the Debian 12 packages that running the system needs (run), or
# those and everything building the tests, benchmarks and fuzz targets and checking the package
# needs (test, the default). Idempotent and silent when everything is already present.
set -euo pipefail

# Building and running the programs.
run_packages=(
  build-essential cmake ninja-build pkg-config dpkg-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev
  libstb-dev libcli11-dev libtomlplusplus-dev
  fonts-liberation2 fontconfig
)
# The test suite, the benchmarks, the fuzz targets and the package check.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libxcb1-dev
  clang libclang-rt-14-dev
  lua5.4 python3
  desktop-file-utils shared-mime-info libxml2-utils file lintian
  dbus-daemon at-spi2-core python3-pyatspi
  libtomlplusplus-dev libstb-dev
  libc++-14-dev libc++abi-14-dev
  emscripten nodejs chromium
)
# The browser tests' runner comes from the npm registry; a Node.js from elsewhere may bring its
# own npm, which Debian's package would conflict with.
command -v npm >/dev/null 2>&1 || test_packages+=(npm)

case ${1:-test} in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [run|test]" >&2; exit 64 ;;
esac

# A package's state as dpkg records it (the third word of its status): "installed", or a
# package whose triggers another package still has to run ("triggers-pending",
# "triggers-awaited"), is there and usable; one left half-way by an interrupted dpkg
# ("unpacked", "half-configured") needs configuring; anything else is missing.
state() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | awk '{print $3}' | sort -u | head -n 1
}

missing=() unfinished=()
for p in "${packages[@]}"; do
  case $(state "$p") in
    installed | triggers-pending | triggers-awaited) ;;
    unpacked | half-configured) unfinished+=("$p") ;;
    *) missing+=("$p") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && [ ${#unfinished[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# Another apt or dpkg (an unattended upgrade, a software centre) may hold the lock: wait for it
# rather than fail. apt waits by itself where it can (DPkg::Lock::Timeout); a command that
# still meets a held lock is tried again, for up to ten minutes in all.
lock_wait=600
apt_wait() {
  local waited=0 status log
  log=$(mktemp)
  while true; do
    status=0
    "${as_root[@]}" "$@" 2>&1 | tee "$log" || status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] && break
    if grep -q -i -E 'could not get lock|unable to acquire|is another process using it|locked' "$log" &&
       [ $waited -lt $lock_wait ]; then
      echo "Waiting for the package manager's lock..." >&2
      sleep 10
      waited=$((waited + 10))
      continue
    fi
    break
  done
  rm -f "$log"
  return "$status"
}
apt=(apt-get -o DPkg::Lock::Timeout=$lock_wait)

if [ ${#unfinished[@]} -gt 0 ]; then
  echo "Finishing the configuration of: ${unfinished[*]}"
  apt_wait dpkg --configure -a
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_wait "${apt[@]}" update -q
  apt_wait "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

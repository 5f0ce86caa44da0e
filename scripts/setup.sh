#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing, benchmarking and running the system
# need. Idempotent and silent when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fontconfig libstb-dev
  xvfb xauth libxcb1-dev
  clang libclang-rt-14-dev
  lua5.4 python3
  desktop-file-utils shared-mime-info libxml2-utils dpkg-dev file
  dbus-daemon at-spi2-core python3-pyatspi
  libtomlplusplus-dev libstb-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

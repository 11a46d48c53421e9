#!/usr/bin/env bash
# Installs the Debian packages the suite builds, tests and runs with.
# Only what is missing is installed; run as root or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config
  qt6-base-dev libgl-dev
  portaudio19-dev libasound2-dev libjack-jackd2-dev libsoxr-dev
  pavucontrol
  libgtest-dev libgmock-dev libbenchmark-dev
  libfftw3-dev
  libclang-rt-14-dev
  fonts-liberation hershey-fonts-data
  xvfb xauth poppler-utils jackd2 sox
  strace
  desktop-file-utils libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

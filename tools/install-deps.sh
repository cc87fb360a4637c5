#!/usr/bin/env bash
# Installs with apt-get what building, running and testing LED Banner needs on Debian 12, and
# only what is missing. The one list that tools/run.sh and tools/test.sh both install from.
# Needs root when something is missing.
set -euo pipefail

packages=(
  # The native build, the unit tests and the benchmarks (the native build configures them too).
  cmake make g++ python3 libgtest-dev libgmock-dev libbenchmark-dev
  # The benchmark's captures of the strip from the X side (bench/run.sh).
  libx11-dev
  # Fuzzing, and the Clang build of the Windows program (Clang and lld with the MinGW-w64 files).
  clang lld libclang-rt-14-dev
  # The Windows program for both architectures.
  g++-mingw-w64-x86-64 g++-mingw-w64-i686
  # Wine: `wine` puts wine, wineserver and wineboot on the PATH, wine64 runs 64-bit programs and
  # wine32 (of the i386 architecture) the 32-bit ones.
  wine wine64 wine32:i386
  # The virtual display, input, screenshots, the Chinese font, process tools, and the clipboard
  # owner of the paste test (python3-tk).
  xvfb xdotool x11-utils imagemagick fonts-wqy-zenhei procps python3-tk
)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done
((${#missing[@]} > 0)) || exit 0

if ((EUID != 0)); then
  echo "install-deps.sh: missing packages: ${missing[*]}; run as root" >&2
  exit 1
fi

# Packages of another architecture need it added before the package lists are read.
for package in "${missing[@]}"; do
  if [[ "$package" == *:* ]]; then
    arch="${package##*:}"
    if [[ "$arch" != "$(dpkg --print-architecture)" ]] &&
      ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      echo "install-deps.sh: adding the $arch architecture"
      dpkg --add-architecture "$arch"
    fi
  fi
done

echo "install-deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
for package in "${missing[@]}"; do
  installed "$package" || {
    echo "install-deps.sh: $package is still not installed" >&2
    exit 1
  }
done

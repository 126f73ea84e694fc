#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine needs to build and test Lumeta.
# Idempotent: when every package is present it only checks and returns.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  cmake ninja-build g++ make pkg-config dpkg-dev binutils clang-tidy git clang libclang-rt-14-dev
  libpng-dev zlib1g-dev libgtest-dev googletest libbenchmark-dev libsndfile1-dev libmpfr-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 gcc-mingw-w64-x86-64 gcc-mingw-w64-i686
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 libz-mingw-w64-dev
  wine wine64 wine32:i386 xvfb xauth zip unzip
  libx11-dev libxext-dev libxtst-dev xdotool x11-utils audacity
  lv2-dev lilv-utils sordi serdi lv2file jalv jackd2 ardour
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

need_src=0
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
  if ! grep -rqs "Types:.*deb-src" /etc/apt/sources.list.d/ 2>/dev/null; then need_src=1; fi
fi

if [ "${#missing[@]}" -eq 0 ] && [ "$need_src" -eq 0 ]; then
  echo "setup: everything is installed"
  exit 0
fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi

if [ "$need_src" -eq 1 ]; then
  # The libpng source package is needed to cross-build libpng for the DLLs.
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  else
    echo "deb-src http://deb.debian.org/debian bookworm main" | $SUDO tee /etc/apt/sources.list.d/lumeta-src.list >/dev/null
  fi
fi

$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" || \
  $SUDO apt-get install -y -q "${missing[@]}"
echo "setup: done"

#!/usr/bin/env bash
# Cross-compiles the library, the host, the tools and the tests for 64-bit ARM
# (where `char` is unsigned and alignment matters, as on phones) with Debian's
# aarch64 cross toolchain, and runs the test suite under qemu-user. The content
# pack comes from the native build (the content tools run on this machine).
# Installs what is missing with apt-get (idempotent).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
native="${TILEGAME_BUILD_DIR:-$root/build}"
cross="${TILEGAME_ARM64_BUILD_DIR:-$root/build-arm64}"
jobs="$(nproc)"

packages=(g++-aarch64-linux-gnu qemu-user qemu-user-binfmt
  libsdl2-dev:arm64 libsdl2-image-dev:arm64 libsdl2-ttf-dev:arm64 libsdl2-mixer-dev:arm64
  libjack-jackd2-dev:arm64 libjack-jackd2-dev:amd64
  libcurl4-openssl-dev:arm64 libpugixml-dev:arm64 libcairo2-dev:arm64 libvorbis-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64 libgles-dev:arm64 libegl-dev:arm64 libegl-mesa0:arm64
  libgl1-mesa-dri:arm64 zlib1g-dev:arm64 libdeflate-dev:arm64)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  dpkg --print-foreign-architectures | grep -qx arm64 || $SUDO dpkg --add-architecture arm64
  $SUDO apt-get update -qq
  # SDL_mixer's arm64 headers pull in JACK; jackd2 is the one both
  # architectures can share.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

# The tests start the ARM host binary from scripts and other processes, so
# the kernel must hand ARM executables to qemu by itself (binfmt_misc).
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
  if ! mountpoint -q /proc/sys/fs/binfmt_misc; then
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
  fi
  grep -v '^#' /usr/lib/binfmt.d/qemu-aarch64.conf > /proc/sys/fs/binfmt_misc/register
fi
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
  echo "error: cannot register qemu-aarch64 with binfmt_misc (needs root)" >&2
  exit 1
fi

# The content pack (and the native tools that make it).
bash "$root/scripts/build.sh" >/dev/null
java_home="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
cmake -S "$root" -B "$cross" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake" \
  -DTILEGAME_CONTENT=OFF -DTILEGAME_BENCH=OFF -DTILEGAME_ASSETS_DIR="$native/assets" \
  -DJAVA_HOME="$java_home" >/dev/null
cmake --build "$cross" -j"$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Under emulation everything is several times slower than native. The GL ES
# scene comparisons run Mesa's software rasteriser under emulation too (minutes
# each); they run natively in the main pass, and the renderer's own unit tests
# still run here. CTest's closing lines give the time the tests took.
(cd "$cross" && ctest --output-on-failure -j"$jobs" --timeout 1200 -E '^(GlesHost[.]|host[.]GlesWindowUnderXvfb)')

#!/usr/bin/env bash
# Shared set-up for play.sh and test.sh: installs the Debian packages the game
# needs when they are missing, then configures and builds into ./build.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  libogre-1.12-dev libcegui-mk2-dev libcegui-mk2-data libois-dev libboost-filesystem-dev
  libzzip-dev zlib1g-dev libpugixml-dev libbullet-dev libopenal-dev libsndfile1-dev
  libx11-dev libfreetype-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick espeak-ng python3 clang-format
)

missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"
# Warnings fail the build in CI (.ci/run sets TALMIREK_WARNINGS_AS_ERRORS=ON,
# as does a CI environment variable); local builds only show them.
WERROR="${TALMIREK_WARNINGS_AS_ERRORS:-$([ -n "${CI:-}" ] && echo ON || echo OFF)}"
# CI builds with line tables only (TALMIREK_DEBUG_INFO=lines, see CMakeLists.txt).
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALMIREK_WARNINGS_AS_ERRORS="$WERROR" \
  -DTALMIREK_DEBUG_INFO="${TALMIREK_DEBUG_INFO:-full}" >/dev/null
ninja -C "$BUILD"

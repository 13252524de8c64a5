#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, if any are missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core fonttools
  libbox2d-dev libsqlite3-dev libdbus-1-dev nlohmann-json3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth dbus-daemon
)

exec "$(dirname "$0")/install-packages.sh" "${packages[@]}"

#!/usr/bin/env bash
# Installs the Debian packages the web build and its browser test need, if any are missing:
# Emscripten, the host tools that build the dependencies from source, Chromium and node's
# WebSocket client for the browser test, and fonttools to cut the fonts.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  emscripten dpkg-dev tcl cmake pkg-config \
  nlohmann-json3-dev libstb-dev fonts-dejavu-core fonttools \
  chromium node-ws nodejs

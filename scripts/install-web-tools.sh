#!/usr/bin/env bash
# Installs the Debian packages the web build and its browser test need, if any are missing:
# Emscripten, the host tools that build the dependencies from source, Chromium and node's
# WebSocket client for the browser test.
set -euo pipefail
exec 1>&2

packages=(
  emscripten dpkg-dev tcl cmake pkg-config
  nlohmann-json3-dev libstb-dev fonts-dejavu-core
  chromium node-ws nodejs
)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages for the web build: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

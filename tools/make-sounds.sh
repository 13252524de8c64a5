#!/usr/bin/env bash
# Makes every clip of the game into assets/sounds/ (Ogg Vorbis): effects synthesised with sox,
# the hero's lines spoken by espeak-ng and shaped by sox, the music loop sequenced by
# tools/sounds/music.py. The clips are committed, so playing the game needs none of these tools;
# run this only after changing a recipe, and commit what it writes. The same tool versions write
# the same bytes again.
#
# Usage: tools/make-sounds.sh [--only NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."

# The tools come from Debian; whatever is missing is installed first. Set-up output goes to
# standard error, the figures of the clips to standard output.
packages=(sox libsox-fmt-all espeak-ng vorbis-tools python3)
missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}" >&2
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo_cmd=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q >&2
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi

exec python3 -B tools/sounds/make_sounds.py assets/sounds "$@"

#!/usr/bin/env bash
# Installs the named Debian packages that are missing; says nothing when none is.
#
#   scripts/install-packages.sh PACKAGE...
set -euo pipefail
# Everything this script says goes to standard error: ./play's standard output belongs to the game,
# whose headless replies a script may be reading.
exec 1>&2

missing=()
for package in "$@"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
# One command as root, so a machine without sudo is told the one thing to run.
"$(dirname "$0")/as-root.sh" env DEBIAN_FRONTEND=noninteractive sh -c \
  'apt-get update -q && apt-get install -y -q --no-install-recommends "$@"' sh "${missing[@]}"

#!/usr/bin/env bash
# Runs a command as root: directly when already root, through sudo when it is there; otherwise
# says which command to run as root, and fails.
#
#   scripts/as-root.sh COMMAND [ARG...]
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
  exec "$@"
fi
if command -v sudo >/dev/null; then
  exec sudo "$@"
fi
echo "error: this step needs root, and there is no sudo; run it as root:" >&2
echo "  $(printf '%q ' "$@")" >&2
exit 1

#!/usr/bin/env bash
# scripts/as-root.sh runs its command as root when it is root, and for a user without sudo it
# fails with the one command to run as root, exactly as written, instead of running it.
# Usage: as-root-test.sh SOURCE_DIR
set -euo pipefail
as_root=$(cd "$1" && pwd)/scripts/as-root.sh
if [ "$(id -u)" -ne 0 ] || ! id nobody >/dev/null 2>&1 || ! command -v runuser >/dev/null; then
  echo "needs root, the user nobody and runuser to play a user without sudo; skipped"
  exit 77
fi

reply=$("$as_root" sh -c 'echo "ran as $(id -u): $1"' sh "two words")
[ "$reply" = "ran as 0: two words" ] || { echo "as root: got '$reply'"; exit 1; }

# A user whose PATH holds no sudo.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$(command -v id)" "$work/bin/id"
chmod -R a+rx "$work"
marker="$work/ran"
status=0
said=$(runuser -u nobody -- env PATH="$work/bin" /bin/bash "$as_root" \
  /bin/sh -c 'echo ran >"$1"' sh "$marker" 2>&1) || status=$?
[ $status -eq 1 ] || { echo "without sudo: exit code $status, expected 1 ($said)"; exit 1; }
[ ! -e "$marker" ] || { echo "without sudo the command ran anyway"; exit 1; }
case "$said" in
  *"run it as root"*) ;;
  *) echo "without sudo it does not say what to run: $said"; exit 1 ;;
esac
# The command it names, pasted into a shell as root, does the job.
command_line=$(printf '%s\n' "$said" | tail -n 1)
bash -c "$command_line"
[ "$(cat "$marker")" = ran ] || { echo "the command it named did not run: $command_line"; exit 1; }
echo "as-root: runs as root, and without sudo names the command to run"

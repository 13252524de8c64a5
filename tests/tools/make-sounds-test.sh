#!/usr/bin/env bash
# The committed clips must be what tools/make-sounds.sh writes from its recipes today: a recipe
# changed without the clips made again (or the other way round) fails here. Skipped (77) where
# the tool's programs are not installed; ./play and ./check do not need them.
set -euo pipefail
root=${1:?usage: make-sounds-test.sh PATH/TO/REPOSITORY}
for program in sox espeak-ng oggenc python3; do
  command -v "$program" >/dev/null || { echo "SKIP: $program is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 -B "$root/tools/sounds/make_sounds.py" "$work" >"$work/figures.txt"
status=0
for committed in "$root"/assets/sounds/*.ogg; do
  name=$(basename "$committed")
  if ! cmp -s "$committed" "$work/$name"; then
    echo "FAIL: $name differs from what the tool makes (run tools/make-sounds.sh)"
    status=1
  fi
done
for made in "$work"/*.ogg; do
  [ -e "$root/assets/sounds/$(basename "$made")" ] || {
    echo "FAIL: $(basename "$made") is made by the tool but not committed"
    status=1
  }
done
exit $status

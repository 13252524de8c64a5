#!/usr/bin/env bash
# The layer check must pass a clean tree and fail each kind of wall crossing planted in a copy.
set -euo pipefail
check=${1:?usage: check-layers-test.sh PATH/TO/check-layers.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_tree() { # a minimal tree with one file per layer, every include allowed
  rm -rf "$work/src"
  mkdir -p "$work/src"/{platform,flow,playfield,sound,app,looks}
  printf '#include "platform/Time.h"\n#include <vector>\n' >"$work/src/platform/Scene.cpp"
  printf '#include "platform/Scene.h"\n#include "playfield/Control.h"\n' >"$work/src/flow/GameManager.cpp"
  printf '#include "flow/GameManager.h"\n' >"$work/src/playfield/Control.cpp"
  printf '#include "flow/DatabaseHelper.h"\n#include "AudioClips.h"\n' >"$work/src/sound/AudioManager.cpp"
  printf '#include "looks/Looks.h"\n#include "playfield/Control.h"\n' >"$work/src/app/GameScene.cpp"
  printf '#include "app/GameScene.h"\n' >"$work/src/looks/SceneRenderer.cpp"
}

make_tree
"$check" "$work/src" >/dev/null || { echo "FAIL: a clean tree was rejected"; exit 1; }

planted=(
  "platform/Scene.cpp|flow/GameManager.h"
  "platform/Scene.cpp|app/GameScene.h"
  "flow/GameManager.cpp|app/GameScene.h"
  "playfield/Control.cpp|looks/Looks.h"
  "sound/AudioManager.cpp|playfield/Obstacle.h"
  "platform/Scene.cpp|../flow/GameManager.h"
)
for case in "${planted[@]}"; do
  make_tree
  file=${case%%|*} header=${case##*|}
  line=$(($(wc -l <"$work/src/$file") + 1))
  printf '#include "%s"\n' "$header" >>"$work/src/$file"
  if output=$("$check" "$work/src" 2>&1); then
    echo "FAIL: $file including \"$header\" passed the check"
    exit 1
  fi
  grep -q "$file:$line:.*\"$header\"" <<<"$output" || { echo "FAIL: no line names $file:$line: $output"; exit 1; }
done
echo "check-layers: ${#planted[@]} planted crossings caught, clean tree passed"

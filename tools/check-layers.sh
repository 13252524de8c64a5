#!/usr/bin/env bash
# Fails on any include that crosses a wall between the layers:
#   platform  may include only the platform;
#   the game  (flow, playfield, progression, sound, services) may not include app or looks;
#   sound     may not include the play field, so the sound component stays usable on its own.
# The compiler's include roots already keep most of these out; this also catches the ones a
# relative path or a shared root would let through. Usage: tools/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
[ -d "$root" ] || { echo "check-layers: no source folder at $root" >&2; exit 2; }

game_folders="flow playfield progression sound services"
failures=0

report() { # file line layer header
  echo "$1:$2: the $3 layer may not include \"$4\"" >&2
  failures=$((failures + 1))
}

check_folder() { # folder layer allowed-prefixes...
  local folder=$1 layer=$2
  shift 2
  [ -d "$root/$folder" ] || return 0
  while IFS= read -r -d '' file; do
    local number=0 line header
    while IFS= read -r line; do
      number=$((number + 1))
      [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
      header=${BASH_REMATCH[1]}
      if [[ $header == *..* ]]; then
        report "$file" "$number" "$layer" "$header"
        continue
      fi
      # A header beside the including file (no folder) stays inside its own folder.
      [[ $header == */* ]] || continue
      local allowed=false prefix
      for prefix in "$@"; do
        [[ $header == "$prefix"/* ]] && allowed=true
      done
      $allowed || report "$file" "$number" "$layer" "$header"
    done <"$file"
  done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
}

check_folder platform platform platform
for folder in $game_folders; do
  allowed="platform $game_folders"
  [ "$folder" = sound ] && allowed="platform flow progression sound services"
  # shellcheck disable=SC2086
  check_folder "$folder" "$folder" $allowed
done

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures include(s) cross a layer wall" >&2
  exit 1
fi
echo "check-layers: every include keeps to its layer"

#!/usr/bin/env bash
# The installed game runs from its prefix alone: `cmake --install` into a temporary prefix, then a
# headless game from there with the source tree (and the build tree inside it) hidden behind an
# empty folder, and the same prefix without its asset folder refused with a clear message.
# Usage: install-test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/skyvolley" || { echo "no bin/skyvolley in the prefix"; exit 1; }
test -f "$prefix/share/skyvolley/content/game.json" || { echo "no assets in the prefix"; exit 1; }

if ! unshare --user --map-root-user --mount true 2>/dev/null; then
  echo "cannot hide the source tree here (no user namespaces); skipped"
  exit 77
fi

script='tap StartButton
wait 1
shoot 150
round
quit'
# Runs the installed game in a mount namespace of its own, where the source tree is empty.
run_hidden() {
  unshare --user --map-root-user --mount sh -c '
    mount -t tmpfs none "$1" || exit 90
    test ! -e "$1/assets" || exit 91
    shift
    exec "$@"' run "$source" "$@"
}

replies=$(printf '%s\n' "$script" | run_hidden "$prefix/bin/skyvolley" --headless \
  --data-dir "$work/data" 2>"$work/stderr") || { cat "$work/stderr"; exit 1; }
echo "$replies"
[ "$(grep -c '"ok":true' <<<"$replies")" -eq 5 ] || { echo "not every reply is ok"; exit 1; }
if grep -qE 'not loaded|stays silent' "$work/stderr"; then
  echo "the installed game missed some of its assets:"; grep -E 'not loaded|stays silent' "$work/stderr"; exit 1
fi

# Without its share folder the game has no assets anywhere, and says where it looked.
mv "$prefix/share/skyvolley" "$prefix/share/elsewhere"
set +e
run_hidden "$prefix/bin/skyvolley" --headless --data-dir "$work/data2" </dev/null 2>"$work/stderr"
code=$?
set -e
[ "$code" -eq 1 ] || { echo "expected exit code 1 without assets, got $code"; exit 1; }
grep -q "no game assets in $prefix/share/skyvolley" "$work/stderr" ||
  { echo "no clear message without assets:"; cat "$work/stderr"; exit 1; }
# --assets points the same binary at them again.
printf 'quit\n' | run_hidden "$prefix/bin/skyvolley" --headless --data-dir "$work/data3" \
  --assets "$prefix/share/elsewhere" 2>/dev/null | grep -q '"ok":true'
echo "installed game runs from its prefix"

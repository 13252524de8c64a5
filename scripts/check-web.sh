#!/usr/bin/env bash
# The web part of ./check: builds the web target (the libraries come from the cache after the
# first run), runs the unit tests under node, and runs the browser test in headless Chromium
# against the desktop build in build/release. Every step has a time limit, so a browser or a
# node that hangs fails the check with a message instead of stalling it.
#
#   scripts/check-web.sh [--jobs N]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
if [ "${1:-}" = "--jobs" ]; then
  [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "error: --jobs needs a positive whole number" >&2; exit 2; }
  jobs=$2
fi

native=build/release/skyvolley
[ -x "$native" ] || { echo "error: $native is missing; the web check compares with the desktop build" >&2; exit 1; }

# Runs a step under a time limit; says which step ran out of time.
limited() {
  local seconds=$1 what=$2
  shift 2
  local status=0
  timeout --kill-after=15 "$seconds" "$@" || status=$?
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "error: $what did not finish within $seconds s" >&2
  fi
  return $status
}

echo "== Web dependencies"
started=$(date +%s)
prefix=$(limited 3600 "building the web dependencies" scripts/build-web-deps.sh --jobs "$jobs")
echo "   ready in $(($(date +%s) - started)) s: $prefix"

echo "== Web build"
scripts/configure-web.sh "$prefix" >/dev/null
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
limited 3600 "the web build" cmake --build build/web --target skyvolley unit_tests -j "$jobs"
for file in index.html index.js index.wasm index.data; do
  printf '   %-11s %9d bytes, %9d gzipped\n' "$file" "$(stat -c %s "build/web/$file")" \
    "$(gzip -9 -c "build/web/$file" | wc -c)"
done

echo "== Unit tests under node"
# Node 20's own fetch() gets in the way of Emscripten 3.1.6's loader.
limited 1200 "the unit tests under node" node --no-experimental-fetch build/web/tests/unit_tests.js

echo "== Browser test"
limited 900 "the browser test" node tests/web/browser-test.mjs --web build/web --native "$native" \
  --failures screenshot-failures

#!/usr/bin/env bash
# Configures build/web against a prefix of web libraries (the one scripts/build-web-deps.sh
# prints). CMake keeps what pkg-config found the first time; when the libraries come from
# another prefix (their cache key changed), those answers would still link the old libraries,
# so the configuration then starts over.
#
#   scripts/configure-web.sh PREFIX
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] && [ -d "$1/lib/pkgconfig" ] || { echo "error: usage: scripts/configure-web.sh PREFIX" >&2; exit 2; }
prefix=$1

# The prefix the cache was configured against, written once the configuration succeeded.
configured_for=build/web/web-deps-prefix
if [ -f build/web/CMakeCache.txt ] && [ "$(cat "$configured_for" 2>/dev/null)" != "$prefix" ]; then
  echo "Web libraries now in $prefix: configuring build/web afresh" >&2
  rm -f build/web/CMakeCache.txt
fi
# emcc's JavaScript optimiser needs Debian's acorn (see scripts/build-web-deps.sh).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
unset PKG_CONFIG_PATH
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DSKYVOLLEY_WERROR=ON \
  -DSKYVOLLEY_BENCHMARKS=OFF -DCMAKE_FIND_ROOT_PATH="$prefix"
echo "$prefix" >"$configured_for"

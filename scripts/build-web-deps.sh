#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, Box2D, SQLite, FreeType, SDL2_ttf, SDL2_mixer
# with WAV and Ogg Vorbis through stb_vorbis, GoogleTest) from Debian's own source packages with
# Debian's Emscripten, and writes their pkg-config files.
#
# Emscripten's "ports" and the npm wrappers download at build time, which a machine without the
# internet cannot do; Debian's sources come through apt like every other package we use.
#
# The result is cached outside the clone, under ~/.cache/skyvolley/web-deps/<key>, where the key
# is made of the source package versions, the Emscripten version and this script, so a second
# build (or a CI run on the same machine) takes seconds. The only line on standard output is
# the prefix of the finished build; everything else goes to standard error.
#
#   scripts/build-web-deps.sh [--jobs N]
set -euo pipefail
exec 3>&1 1>&2
cd "$(dirname "$0")/.."
repo_root=$(pwd)

jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs)
      [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "error: --jobs needs a positive whole number" >&2; exit 2; }
      jobs=$2
      shift 2
      ;;
    *) echo "error: unknown argument '$1' (usage: scripts/build-web-deps.sh [--jobs N])" >&2; exit 2 ;;
  esac
done

scripts/install-web-tools.sh
# emcc's JavaScript optimiser needs acorn, which Debian keeps in its own node folder; a node that
# is not Debian's does not look there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Debian source package -> folder name used under the prefix's build tree.
source_packages=(libsdl2 box2d sqlite3 freetype libsdl2-ttf libsdl2-mixer googletest)

# apt-get source needs deb-src lines; add them for the mirrors already configured for binaries.
# Writing them into /etc/apt takes root: directly, through sudo, or the user is told what to run.
ensure_deb_src() {
  if apt-get source --print-uris -qq libsdl2 2>/dev/null | grep -q '\.dsc'; then
    return
  fi
  echo "== Adding deb-src lines for the configured Debian mirrors"
  # Written here first, as whoever runs this; the copy into /etc/apt is the only step as root.
  local staged="$cache_root/deb-src"
  mkdir -p "$staged"
  rm -f "$staged"/skyvolley-deb-src.*
  shopt -s nullglob
  for file in /etc/apt/sources.list.d/*.sources; do
    [ "$(basename "$file")" = skyvolley-deb-src.sources ] && continue
    # Only Debian's own stanzas: the binaries of other repositories have no sources we need.
    awk 'BEGIN { RS=""; ORS="\n\n" } /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$file" >>"$staged/skyvolley-deb-src.sources"
  done
  shopt -u nullglob
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list >"$staged/skyvolley-deb-src.list"
  fi
  local lines=() file
  for file in "$staged"/skyvolley-deb-src.*; do
    if [ -s "$file" ]; then lines+=("$file"); else rm -f "$file"; fi
  done
  if [ ${#lines[@]} -eq 0 ]; then
    echo "error: no Debian mirror in /etc/apt to take deb-src lines from; add them for your mirror" >&2
    exit 1
  fi
  scripts/as-root.sh sh -c 'install -m 644 "$@" /etc/apt/sources.list.d/ && apt-get update -q' \
    sh "${lines[@]}"
  if ! apt-get source --print-uris -qq libsdl2 2>/dev/null | grep -q '\.dsc'; then
    echo "error: apt still finds no Debian source packages; add deb-src lines for your mirror" >&2
    exit 1
  fi
}

# The version apt would fetch for a source package, read from the local package lists.
source_version() {
  apt-get source --print-uris -qq "$1" | sed -n "s/.* $1_\([^ ]*\)\.dsc .*/\1/p" | head -n 1
}

cache_root="${SKYVOLLEY_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/skyvolley/web-deps}"
mkdir -p "$cache_root"
ensure_deb_src

versions=""
for package in "${source_packages[@]}"; do
  version=$(source_version "$package")
  [ -n "$version" ] || { echo "error: apt knows no source package '$package'" >&2; exit 1; }
  versions+="$package=$version"$'\n'
done
emcc_version=$(emcc -dumpversion)
key=$( { printf '%s' "$versions"; echo "emcc=$emcc_version"; cat "$0"; } | sha256sum | cut -c1-16)

prefix="$cache_root/$key"

if [ -f "$prefix/.complete" ]; then
  echo "Web dependencies: cached in $prefix"
  echo "$prefix" >&3
  exit 0
fi

# One build at a time per cache: two CI runs or a developer and CI may start together.
exec 9>"$cache_root/.lock"
if ! flock -w 1800 9; then
  echo "error: another build of the web dependencies has held $cache_root/.lock for 30 minutes" >&2
  exit 1
fi
if [ -f "$prefix/.complete" ]; then
  echo "Web dependencies: cached in $prefix (built by another run meanwhile)"
  echo "$prefix" >&3
  exit 0
fi

started=$(date +%s)
work=$(mktemp -d "$cache_root/build.XXXXXX")
staging="$work/prefix"
# A failed build keeps its folder for a look at the logs; a finished one leaves nothing behind.
trap 'status=$?; [ $status -eq 0 ] && rm -rf "$work" || echo "(build logs kept in $work)" >&2' EXIT
mkdir -p "$staging"/{include,lib/pkgconfig,share}
echo "== Building the web dependencies into $prefix ($jobs jobs)"
printf '%s' "$versions" | sed 's/^/   /'

# Fetch and unpack every source package first: apt is quick, and the builds then run side by side.
fetch_sources() {
  local package
  for package in "${source_packages[@]}"; do
    (cd "$work" && apt-get source -qq "$package" >"$work/$package.fetch.log" 2>&1) || {
      cat "$work/$package.fetch.log" >&2
      echo "error: apt-get source $package failed" >&2
      exit 1
    }
  done
}

# The folder apt-get source unpacked a package into.
fetch_source() {
  local version
  version=$(source_version "$1")
  local upstream=${version#*:}
  upstream=${upstream%-*}
  [ -d "$work/$1-$upstream" ] || { echo "error: no unpacked source for $1 in $work" >&2; exit 1; }
  echo "$work/$1-$upstream"
}

emflags="-O2"
cmake_for_web() {
  local source=$1 build=$2
  shift 2
  emcmake cmake -S "$source" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_FIND_ROOT_PATH="$staging" \
    -DCMAKE_C_FLAGS="$emflags" -DCMAKE_CXX_FLAGS="$emflags" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 ||
    { tail -n 40 "$build.log" >&2; echo "error: configuring $source failed" >&2; exit 1; }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 ||
    { tail -n 40 "$build.log" >&2; echo "error: building $source failed" >&2; exit 1; }
}

# Libraries we compile file by file get a small static archive and a pkg-config file of ours.
archive() {
  local name=$1
  shift
  emar rcs "$staging/lib/lib$name.a" "$@"
}

write_pc() {
  local name=$1 version=$2 requires=$3 libs=$4 cflags=$5
  cat >"$staging/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $name
Description: $name for the web, built from Debian's sources with Emscripten
Version: $version
Requires: $requires
Libs: -L\${libdir} $libs
Cflags: -I\${includedir} $cflags
EOF
}

step() { echo "-- $1 ($(($(date +%s) - started)) s)"; }

build_sdl2() {
  step "SDL2"
  local source
  source=$(fetch_source libsdl2)
  # No threads: a page only gets them with cross-origin isolation headers, which a plain file
  # server does not send.
  cmake_for_web "$source" "$work/sdl2-build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  # SDL's own file names the build folder; point it at where the files stay.
  sed -i "s|^prefix=.*|prefix=$prefix|" "$staging/lib/pkgconfig/sdl2.pc"
}

build_box2d() {
  step "Box2D"
  local source
  source=$(fetch_source box2d)
  cmake_for_web "$source" "$work/box2d-build" -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  write_pc box2d "$(source_version box2d)" "" "-lbox2d" ""
}

build_sqlite() {
  step "SQLite"
  local source
  source=$(fetch_source sqlite3)
  # The amalgamation is generated by the host's tools; only the result is compiled for the web.
  mkdir -p "$work/sqlite-host"
  (cd "$work/sqlite-host" && "$source/configure" --disable-tcl >configure.log 2>&1 &&
    make -j "$jobs" sqlite3.c sqlite3.h >make.log 2>&1) ||
    { tail -n 40 "$work/sqlite-host/make.log" >&2; echo "error: the SQLite amalgamation failed" >&2; exit 1; }
  emcc $emflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
    -c "$work/sqlite-host/sqlite3.c" -o "$work/sqlite-host/sqlite3.o"
  archive sqlite3 "$work/sqlite-host/sqlite3.o"
  cp "$work/sqlite-host/sqlite3.h" "$staging/include/"
  write_pc sqlite3 "$(source_version sqlite3)" "" "-lsqlite3" ""
}

build_freetype() {
  step "FreeType"
  local source
  source=$(fetch_source freetype)
  # The game opens TrueType faces only. FreeType registers just the TrueType driver and what it
  # needs (the sfnt tables, glyph names, the automatic hinter, the two rasterizers), so the
  # linker leaves out the Type 1, CFF, CID, PFR, Type 42, FNT, PCF, BDF, SDF and SVG modules:
  # a quarter of a megabyte of index.wasm.
  cat >"$source/include/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
EOF
  cmake_for_web "$source" "$work/freetype-build" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  sed -i "s|^prefix=.*|prefix=$prefix|" "$staging/lib/pkgconfig/freetype2.pc"
}

build_sdl2_ttf() {
  step "SDL2_ttf"
  local source
  source=$(fetch_source libsdl2-ttf)
  emcc $emflags -I"$staging/include/SDL2" -I"$staging/include/freetype2" -DTTF_USE_HARFBUZZ=0 \
    -c "$source/SDL_ttf.c" -o "$work/SDL_ttf.o"
  archive SDL2_ttf "$work/SDL_ttf.o"
  cp "$source/SDL_ttf.h" "$staging/include/SDL2/"
  write_pc SDL2_ttf "$(source_version libsdl2-ttf)" "sdl2 freetype2" "-lSDL2_ttf" "-I\${includedir}/SDL2"
}

build_sdl2_mixer() {
  step "SDL2_mixer"
  local source
  source=$(fetch_source libsdl2-mixer)
  local objects=() file
  for file in "$source"/src/*.c "$source"/src/codecs/{music_wav,music_ogg_stb,load_aiff,load_voc,mp3utils}.c; do
    local object="$work/mixer-$(basename "$file" .c).o"
    emcc $emflags -I"$staging/include/SDL2" -I"$source/include" -I"$source/src" \
      -I"$source/src/codecs" -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB -c "$file" -o "$object"
    objects+=("$object")
  done
  archive SDL2_mixer "${objects[@]}"
  cp "$source/include/SDL_mixer.h" "$staging/include/SDL2/"
  write_pc SDL2_mixer "$(source_version libsdl2-mixer)" "sdl2" "-lSDL2_mixer" "-I\${includedir}/SDL2"
}

build_googletest() {
  step "GoogleTest"
  local source
  source=$(fetch_source googletest)
  # The tests throw and catch; without -fexceptions Emscripten turns every throw into an abort.
  emflags="-O2 -fexceptions" cmake_for_web "$source" "$work/googletest-build" \
    -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

# Header-only libraries come from the host's Debian packages: they are the same for every target.
copy_headers() {
  step "nlohmann-json and stb headers"
  cp -r /usr/include/nlohmann "$staging/include/"
  mkdir -p "$staging/include/stb"
  cp /usr/include/stb/stb_image_write.h /usr/include/stb/stb_image.h "$staging/include/stb/"
  # CMake packages of the header-only library, so find_package() works as on the desktop.
  mkdir -p "$staging/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json "$staging/share/cmake/"
}

# Run builds side by side, each into its own log; fail with the log of the first that failed.
run_parallel() {
  local pids=() names=() name i failed=0
  for name in "$@"; do
    "$name" >"$work/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "error: ${names[$i]} failed:" >&2
      tail -n 60 "$work/${names[$i]}.log" >&2
      failed=1
    else
      cat "$work/${names[$i]}.log"
    fi
  done
  [ $failed -eq 0 ] || exit 1
}

step "fetching the Debian sources"
fetch_sources
# SDL2's configure alone takes minutes (hundreds of checks, each a link through emcc), so the
# libraries that do not need it build meanwhile.
run_parallel build_sdl2 build_box2d build_sqlite build_freetype build_googletest copy_headers
run_parallel build_sdl2_ttf build_sdl2_mixer

# CMake files written by the builds name the staging folder; the files stay at the prefix.
grep -rlF --include='*.pc' --include='*.cmake' "$staging" "$staging" | while read -r file; do sed -i "s|$staging|$prefix|g" "$file"; done
printf '%s' "$versions" >"$staging/VERSIONS"
echo "emcc=$emcc_version" >>"$staging/VERSIONS"
touch "$staging/.complete"
rm -rf "$prefix"
mv "$staging" "$prefix"
step "done"
echo "Web dependencies: built in $(($(date +%s) - started)) s into $prefix"
echo "$prefix" >&3

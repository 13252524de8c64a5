# The browser build of the game: build/web/index.html, index.js, index.wasm and index.data.
set_target_properties(skyvolley PROPERTIES OUTPUT_NAME index SUFFIX ".html")
set(SKYVOLLEY_WEB_SHELL "${CMAKE_SOURCE_DIR}/browser/shell.html")
# index.data is packed at link time, so a changed asset or font links the page again.
file(GLOB_RECURSE SKYVOLLEY_ASSET_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET skyvolley APPEND PROPERTY LINK_DEPENDS
  "${SKYVOLLEY_WEB_SHELL}" ${SKYVOLLEY_ASSET_FILES} ${SKYVOLLEY_CUT_FONTS})
add_dependencies(skyvolley skyvolley_cut_fonts)
target_link_options(skyvolley PRIVATE
  "--shell-file=${SKYVOLLEY_WEB_SHELL}"
  # The assets and the two fonts are packed into index.data at the paths the game reads: the
  # assets beside the program, which in a page stands at the root (see AssetDirectory).
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--preload-file=${SKYVOLLEY_CUT_FONTS_DIR}/DejaVuSans.ttf@${SKYVOLLEY_FONTS_DIR}/DejaVuSans.ttf"
  "--preload-file=${SKYVOLLEY_CUT_FONTS_DIR}/DejaVuSans-Bold.ttf@${SKYVOLLEY_FONTS_DIR}/DejaVuSans-Bold.ttf"
  "-lidbfs.js"
  "-sALLOW_MEMORY_GROWTH=1"
  "-sINITIAL_MEMORY=67108864"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','IDBFS']"
  # htons and ntohs: Emscripten's socket emulation (the connectivity check) calls them from
  # JavaScript and fails to link unless they are exported.
  "-sEXPORTED_FUNCTIONS=['_main','_htons','_ntohs']"
  # The page is small and kept legible; minifying it would need a tool Debian does not ship.
  "-sMINIFY_HTML=0"
  # JavaScript helpers SDL's sound driver calls, which Emscripten includes only when asked. The
  # names start with '$', which make and the shell would eat: they come from a file.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/browser/sdl-library-functions.json"
  "-sENVIRONMENT=web")

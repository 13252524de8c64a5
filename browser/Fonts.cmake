# The two faces cut to the characters the game can show (see font-characters.py): the web build
# ships these in index.data instead of the whole 1.4 MB of DejaVu, and the tests check that
# every text the game can show draws the same with them as with the whole faces.
find_program(SKYVOLLEY_PYFTSUBSET pyftsubset)
if(NOT SKYVOLLEY_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: it comes with Debian's fonttools package, "
                      "which scripts/install-deps.sh installs")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(SKYVOLLEY_FONT_FACES DejaVuSans DejaVuSans-Bold)
set(SKYVOLLEY_CUT_FONTS_DIR "${CMAKE_BINARY_DIR}/fonts")
file(MAKE_DIRECTORY "${SKYVOLLEY_CUT_FONTS_DIR}")
file(GLOB SKYVOLLEY_TEXT_FILES CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/assets/content/*.json" "${CMAKE_SOURCE_DIR}/assets/strings/*.json")

set(characters "${SKYVOLLEY_CUT_FONTS_DIR}/characters.txt")
add_custom_command(OUTPUT "${characters}"
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/browser/font-characters.py"
          "${characters}" ${SKYVOLLEY_TEXT_FILES}
  DEPENDS "${CMAKE_SOURCE_DIR}/browser/font-characters.py" ${SKYVOLLEY_TEXT_FILES}
  COMMENT "Listing the characters the game can show")

set(SKYVOLLEY_CUT_FONTS "")
foreach(face ${SKYVOLLEY_FONT_FACES})
  set(cut "${SKYVOLLEY_CUT_FONTS_DIR}/${face}.ttf")
  # Outlines and hinting stay, so the kept glyphs are drawn exactly as before; the game sets
  # text without kerning (see TextCache), so the old kerning table goes as pyftsubset drops it.
  # The missing-glyph box keeps its outline: a character outside the cut still shows as one.
  add_custom_command(OUTPUT "${cut}"
    COMMAND "${SKYVOLLEY_PYFTSUBSET}" "${SKYVOLLEY_SYSTEM_FONTS_DIR}/${face}.ttf"
            "--unicodes-file=${characters}" "--output-file=${cut}"
            --notdef-outline --notdef-glyph --drop-tables+=MATH,FFTM
    DEPENDS "${characters}" "${SKYVOLLEY_SYSTEM_FONTS_DIR}/${face}.ttf"
    COMMENT "Cutting ${face} to the game's characters")
  list(APPEND SKYVOLLEY_CUT_FONTS "${cut}")
endforeach()
add_custom_target(skyvolley_cut_fonts DEPENDS ${SKYVOLLEY_CUT_FONTS})

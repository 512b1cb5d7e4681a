# The browser build (emcmake, `make web`): the game as WebAssembly with threads, `main` on a
# worker, so that the kits' blocking loops run unchanged while the page's own thread only
# draws and listens. Its text libraries come from scripts/build-web-deps.

# Debian's emcc runs Node with Debian's own modules (acorn), which another Node (nodesource's)
# finds only through NODE_PATH: set for this configure and for every link the build runs.
if(NOT DEFINED ENV{NODE_PATH})
  set(ENV{NODE_PATH} /usr/share/nodejs)
endif()
foreach(lang C CXX)
  set(CMAKE_${lang}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=$ENV{NODE_PATH})
endforeach()

set(FW_WEB_DEPS "" CACHE PATH
  "The browser's text libraries, built elsewhere; empty: scripts/build-web-deps builds them")
if(FW_WEB_DEPS STREQUAL "")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-web-deps
    OUTPUT_VARIABLE fw_web_deps OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE fw_web_deps_built)
  if(NOT fw_web_deps_built EQUAL 0)
    message(FATAL_ERROR "scripts/build-web-deps failed (see above)")
  endif()
  set(FW_WEB_DEPS ${fw_web_deps})
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/scripts/build-web-deps)
message(STATUS "Browser libraries: ${FW_WEB_DEPS}")

add_library(fw_sdl INTERFACE)
target_include_directories(fw_sdl INTERFACE ${FW_WEB_DEPS}/include/SDL2)
target_link_libraries(fw_sdl INTERFACE ${FW_WEB_DEPS}/lib/libSDL2_ttf.a
  ${FW_WEB_DEPS}/lib/libharfbuzz.a ${FW_WEB_DEPS}/lib/libfreetype.a
  ${FW_WEB_DEPS}/lib/libSDL2.a)

# Threads everywhere (shared memory); exceptions, since kill_thread ends a thread by one.
add_compile_options(-pthread -fexceptions)
add_link_options(-pthread -fexceptions)

# The faces cut to Latin-1 (every letter the game writes, and what a player types into its
# fields), a sixth of the files, put in the page's file system at their packaged
# path, where the text code looks first. The glyphs keep their numbers and the positioning
# tables stay whole: cut down, the kerning classes moved pairs such as "xo" by a pixel under
# HarfBuzz; kept whole, every pair of Latin-1 characters draws as with the packaged files.
# The glyphs' names, which nothing draws with, are left out.
set(FW_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
# Debian's Python, which python3-fonttools goes with, whatever other Python comes first.
find_program(FW_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(FW_WEB_FONTS ${CMAKE_BINARY_DIR}/fonts)
set(fw_web_font_outputs)
foreach(face DejaVuSans DejaVuSans-Bold)
  add_custom_command(OUTPUT ${FW_WEB_FONTS}/${face}.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FW_WEB_FONTS}
    COMMAND ${FW_PYTHON3} -m fontTools.subset ${FW_WEB_FONT_DIR}/${face}.ttf --unicodes=U+0020-007E,U+00A0-00FF
      --layout-features=* --notdef-outline --name-IDs=* --name-languages=*
      --legacy-kern --hinting-tables=* --drop-tables= --retain-gids
      --no-subset-tables+=GPOS --no-subset-tables+=GDEF --output-file=${FW_WEB_FONTS}/${face}.ttf
    DEPENDS ${FW_WEB_FONT_DIR}/${face}.ttf ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Cutting ${face} to Latin-1"
    VERBATIM)
  list(APPEND fw_web_font_outputs ${FW_WEB_FONTS}/${face}.ttf)
endforeach()
add_custom_target(fw_web_fonts DEPENDS ${fw_web_font_outputs})

# The workers started with the page, each loading the program: enough for the threads of the
# first frame (main's, the main window's, the font look-up). A later thread (the clock, a
# dialog's or an alert's window) waits for the page to start a worker for it, once: measured,
# 4 gave the first frame about a quarter sooner than 8 or 12. Main starts once its own worker
# has loaded, while the others still load (PTHREAD_POOL_DELAY_LOAD).
set(FW_WEB_THREADS 4)

# What web/page.js calls (platform/backend/web/Page.cpp); named, they are linked from the
# platform's library though nothing in the program calls them.
set(FW_WEB_PAGE_FUNCTIONS _fw_page_start,_fw_page_resize,_fw_page_pointer,_fw_page_wheel,
  _fw_page_touch,_fw_page_key,_fw_page_state)
string(REPLACE ";" "" FW_WEB_PAGE_FUNCTIONS "${FW_WEB_PAGE_FUNCTIONS}")

# The page, as a static host serves it: build-web/page/.
set(FW_WEB_PAGE ${CMAKE_BINARY_DIR}/page)

# fw_web_game(TARGET): links TARGET as the page's program, beside the page's own files.
function(fw_web_game target)
  add_dependencies(${target} fw_web_fonts)
  # The link packs the faces: a face cut anew links again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${fw_web_font_outputs})
  set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${FW_WEB_PAGE})
  target_link_options(${target} PRIVATE -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=${FW_WEB_THREADS}
    -sPTHREAD_POOL_DELAY_LOAD=1
    -sALLOW_MEMORY_GROWTH=1 -Wno-pthreads-mem-growth -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1 -sENVIRONMENT=web,worker
    -sEXPORTED_RUNTIME_METHODS=[ccall] -sEXPORTED_FUNCTIONS=[_main,_free,${FW_WEB_PAGE_FUNCTIONS}]
    "SHELL:--preload-file ${FW_WEB_FONTS}@${FW_WEB_FONT_DIR}")
  set(outputs)
  foreach(file index.html page.js sw.js)
    add_custom_command(OUTPUT ${FW_WEB_PAGE}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${file} ${FW_WEB_PAGE}/${file}
      DEPENDS ${PROJECT_SOURCE_DIR}/web/${file} VERBATIM)
    list(APPEND outputs ${FW_WEB_PAGE}/${file})
  endforeach()
  # The page's icon: the application's, as make_icons draws it.
  add_custom_command(OUTPUT ${FW_WEB_PAGE}/fieldwarden.svg
    COMMAND ${CMAKE_COMMAND} -E copy ${FW_ICON_DIR}/scalable/apps/fieldwarden.svg
      ${FW_WEB_PAGE}/fieldwarden.svg
    DEPENDS fw_icons ${FW_ICON_DIR}/scalable/apps/fieldwarden.svg VERBATIM)
  list(APPEND outputs ${FW_WEB_PAGE}/fieldwarden.svg)
  add_custom_target(fw_web_page ALL DEPENDS ${outputs})
endfunction()

# --version prints the version, as natively (cmake/Install.cmake sets it there).
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/CommandLine.cpp PROPERTIES
  COMPILE_DEFINITIONS FIELDWARDEN_VERSION="${PROJECT_VERSION}")

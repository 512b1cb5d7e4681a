# Install rules for the desktop (program, entry, icons, AppStream data, man page, licence) and
# the Debian package.

# --version prints the version the package carries.
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/CommandLine.cpp PROPERTIES
  COMPILE_DEFINITIONS FIELDWARDEN_VERSION="${PROJECT_VERSION}")

set(FW_APPSTREAM_ID io.github.fieldwarden.Fieldwarden)
# The project's address, derived from the organisation that its AppStream id names.
set(FW_PROJECT_CONTACT "Fieldwarden maintainers <maintainers@fieldwarden.github.io>")
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME data)

# Debian keeps games in /usr/games; an install into a prefix keeps the program in bin/, on
# the user's PATH. The package takes the second copy only (see CPACK_COMPONENTS_ALL).
if(TARGET fieldwarden)
  install(TARGETS fieldwarden RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
  install(TARGETS fieldwarden RUNTIME DESTINATION games COMPONENT games EXCLUDE_FROM_ALL)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/fieldwarden.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${FW_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man page and the changelog go out compressed as Debian wants them: best compression, no
# name or time stamp in the header.
find_program(FW_GZIP gzip REQUIRED)
set(FW_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
foreach(doc fieldwarden.6 changelog)
  add_custom_command(OUTPUT ${FW_DOC_DIR}/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/${doc} ${FW_DOC_DIR}/${doc}
    COMMAND ${FW_GZIP} -9 -n -f ${FW_DOC_DIR}/${doc}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${doc}
    COMMENT "Compressing ${doc}"
    VERBATIM)
endforeach()
add_custom_target(fw_docs ALL DEPENDS ${FW_DOC_DIR}/fieldwarden.6.gz ${FW_DOC_DIR}/changelog.gz)

# The changelog's newest entry names the version being built, or the package would lie.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/changelog FW_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT FW_CHANGELOG_TOP MATCHES "^fieldwarden \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog starts with \"${FW_CHANGELOG_TOP}\": add an entry for "
    "version ${PROJECT_VERSION} on top")
endif()

# The machine-readable copyright file, with the licence text and notice taken from LICENSE.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE FW_LICENSE_LINES)
set(FW_COPYRIGHT "")
set(FW_LICENSE_TEXT "")
foreach(line IN LISTS FW_LICENSE_LINES)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(FW_COPYRIGHT ${CMAKE_MATCH_1})
  elseif(FW_COPYRIGHT AND (FW_LICENSE_TEXT OR line))
    # DEP-5 continuation lines: one space in front, and " ." for an empty line.
    if(line)
      string(APPEND FW_LICENSE_TEXT " ${line}\n")
    else()
      string(APPEND FW_LICENSE_TEXT " .\n")
    endif()
  endif()
endforeach()
if(NOT FW_COPYRIGHT OR NOT FW_LICENSE_TEXT)
  message(FATAL_ERROR "LICENSE lacks its \"Copyright (c) ...\" line or the licence text after it")
endif()
string(REGEX REPLACE "\n$" "" FW_LICENSE_TEXT "${FW_LICENSE_TEXT}")
# SDL2 and SDL2_ttf built by scripts/build-sdl are linked into the game.
set(FW_EMBEDDED_COPYRIGHT "")
if(FW_BUNDLED_SDL)
  string(CONCAT FW_EMBEDDED_COPYRIGHT "\n"
    "Files: SDL2/*\n"
    "Copyright: 1997-2023 Sam Lantinga <slouken@libsdl.org>\n"
    "License: Zlib\n"
    "Comment: SDL2 ${SDL2_VERSION}, built from Debian's libsdl2 source package and\n"
    " linked into /usr/games/fieldwarden.\n"
    "\n"
    "Files: SDL2_ttf/*\n"
    "Copyright: 1997-2022 Sam Lantinga <slouken@libsdl.org>\n"
    "License: Zlib\n"
    "Comment: SDL2_ttf ${SDL2_ttf_VERSION}, built from Debian's libsdl2-ttf source\n"
    " package and linked into /usr/games/fieldwarden.\n"
    "\n"
    "License: Zlib\n"
    " This software is provided 'as-is', without any express or implied\n"
    " warranty.  In no event will the authors be held liable for any damages\n"
    " arising from the use of this software.\n"
    " .\n"
    " Permission is granted to anyone to use this software for any purpose,\n"
    " including commercial applications, and to alter it and redistribute it\n"
    " freely, subject to the following restrictions:\n"
    " .\n"
    " 1. The origin of this software must not be misrepresented; you must not\n"
    "    claim that you wrote the original software. If you use this software\n"
    "    in a product, an acknowledgment in the product documentation would be\n"
    "    appreciated but is not required.\n"
    " 2. Altered source versions must be plainly marked as such, and must not be\n"
    "    misrepresented as being the original software.\n"
    " 3. This notice may not be removed or altered from any source distribution.\n")
endif()
configure_file(${PROJECT_SOURCE_DIR}/data/copyright.in ${FW_DOC_DIR}/copyright @ONLY)

install(FILES ${FW_DOC_DIR}/fieldwarden.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${FW_DOC_DIR}/copyright ${FW_DOC_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icons that tools/ draws at build time.
if(DEFINED FW_ICON_DIR)
  foreach(size ${FW_ICON_SIZES})
    install(FILES ${FW_ICON_DIR}/${size}x${size}/apps/fieldwarden.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${FW_ICON_DIR}/scalable/apps/fieldwarden.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# `make package`: a Debian package whose dependencies dpkg-shlibdeps reads from the binary.
set(FW_PACKAGE_MAINTAINER ${FW_PROJECT_CONTACT}
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fieldwarden)
set(CPACK_PACKAGE_VENDOR "Fieldwarden")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mine-clearing puzzle game")
set(CPACK_PACKAGE_DESCRIPTION
  "Fieldwarden is a single-player puzzle: a board of covered cells hides a fixed
number of mines. Uncover every cell without a mine; each uncovered cell tells
how many of its neighbours hold one. Three standard boards and custom boards of
up to 999 x 999 cells are offered, and the best time of each standard board is
kept.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the data and the /usr/games copy of the program.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL data games)
set(CPACK_DEBIAN_PACKAGE_NAME fieldwarden)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The text is drawn in DejaVu Sans, opened by its packaged path.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# What SDL loads by name (dlopen) when its Wayland driver starts, which dpkg-shlibdeps cannot
# see: without them the game runs through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libwayland-client0, libwayland-cursor0, libxkbcommon0, \
libdecor-0-0, libdecor-0-plugin-1-cairo, libegl1")
# Checked in the staging folder before CPack packs it (cmake/PackageStage.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageStage.cmake)
set(CPACK_FW_HARDENED ${FW_HARDENED})
set(CPACK_FW_STRIP ${CMAKE_STRIP})
include(CPack)

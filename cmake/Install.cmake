# Install rules for the desktop (entry, icons, AppStream data, man page) and the Debian package.

# --version prints the version the package carries.
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/CommandLine.cpp PROPERTIES
  COMPILE_DEFINITIONS FIELDWARDEN_VERSION="${PROJECT_VERSION}")

set(FW_APPSTREAM_ID io.github.fieldwarden.Fieldwarden)

install(FILES ${PROJECT_SOURCE_DIR}/data/fieldwarden.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${FW_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/fieldwarden.6
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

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
set(FW_PACKAGE_MAINTAINER "Fieldwarden maintainers <maintainers@fieldwarden.invalid>"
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
set(CPACK_DEBIAN_PACKAGE_NAME fieldwarden)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FW_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL_ttf draws with fonts that fontconfig finds; the default face is DejaVu Sans.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
include(CPack)

# Runs in CPack's staging folder before the Debian package is packed: refuses a program built
# without the distribution's hardening, and strips what dh_strip would.

if(NOT CPACK_FW_HARDENED)
  message(FATAL_ERROR "This build lacks dpkg-buildflags' hardening (FW_HARDENING off, a "
    "sanitizer, or a Debug build): configure a build folder without them for the package.")
endif()

# CPack strips symbols only; the compilers' .comment and the .note section stay otherwise.
# A package of grouped components is staged one folder further down.
file(GLOB program ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/games/fieldwarden
  ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/usr/games/fieldwarden)
list(LENGTH program count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "Not one usr/games/fieldwarden in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
execute_process(COMMAND ${CPACK_FW_STRIP} --remove-section=.comment --remove-section=.note
  ${program} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CPACK_FW_STRIP} failed on ${program}")
endif()

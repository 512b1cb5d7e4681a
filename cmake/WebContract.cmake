# The platform's contract in the browser build: the platform and controls suites, as the native
# fw_tests runs them, built as WebAssembly and run under Node on the backends that exist in the
# browser (the headless one and the desktop one on its in-memory screen). Not part of `make
# web`: tests/web/contract.sh builds it (fw_web_contract) and runs each case in a Node process
# of its own, as ctest does natively. GoogleTest is built here from Debian's sources.
set(FW_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest)")
if(NOT EXISTS ${FW_GTEST_SOURCE}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources in ${FW_GTEST_SOURCE}: no fw_web_contract")
  return()
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${FW_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its code is not ours to keep free of the warnings of our compiler.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)

add_library(fw_platform_testing STATIC EXCLUDE_FROM_ALL
  platform/testing/Headless.cpp platform/testing/HeadlessDriver.cpp
  platform/testing/DesktopDriver.cpp)
target_include_directories(fw_platform_testing PUBLIC platform/testing)
target_link_libraries(fw_platform_testing PUBLIC fw_platform)

file(GLOB FW_WEB_CONTRACT_SOURCES CONFIGURE_DEPENDS tests/test_platform_*.cpp
  tests/test_controls_*.cpp tests/test_desktop_backend.cpp)
add_executable(fw_web_contract EXCLUDE_FROM_ALL ${FW_WEB_CONTRACT_SOURCES}
  tests/support/Pixels.cpp)
target_include_directories(fw_web_contract PRIVATE tests/support)
target_link_libraries(fw_web_contract PRIVATE fw_platform_testing gtest gtest_main)
target_compile_definitions(fw_web_contract PRIVATE
  FW_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
set_target_properties(fw_web_contract PROPERTIES SUFFIX .js)
# main on a worker, as in the page, so that the kits' blocking waits block; Node's own file
# system (the faces at their packaged path, the test's output folder) and its environment.
target_link_options(fw_web_contract PRIVATE -sPROXY_TO_PTHREAD
  -sPTHREAD_POOL_SIZE=${FW_WEB_THREADS} -sALLOW_MEMORY_GROWTH=1 -Wno-pthreads-mem-growth
  -sINITIAL_MEMORY=64MB -sEXIT_RUNTIME=1 -sENVIRONMENT=node,worker -sNODERAWFS=1
  "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/tests/web/contract-env.js")
set_property(TARGET fw_web_contract APPEND PROPERTY LINK_DEPENDS
  ${PROJECT_SOURCE_DIR}/tests/web/contract-env.js)

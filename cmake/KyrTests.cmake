# Test binaries and their CTest entries.
#
# Each test binary is registered with CTest once per test suite (--gtest_filter=Suite.*),
# so a suite's cases share one process start; a suite with many cases is cut into gtest
# shards of about KYR_TEST_SHARD_CASES cases each, so that one long suite does not hold up
# a parallel run. The suite list is read from the binary after every link.

set(KYR_TEST_SHARD_CASES 12 CACHE STRING "Cases per CTest entry before a test suite is sharded")
set(KYR_TEST_TIMEOUT 600 CACHE STRING "Seconds one CTest entry (a suite or a shard of it) may take")
set(KYR_TEST_PCH <QtWidgets/QtWidgets> <gtest/gtest.h> <gmock/gmock.h>)

set(_kyr_suites_script ${CMAKE_CURRENT_LIST_DIR}/KyrTestSuites.cmake)

function(kyr_test_binary area)
  set(target kyrtests_${area})
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE kyrtestsupport)
  target_precompile_headers(${target} REUSE_FROM kyrtestsupport)
  # A position-dependent executable has its own pointers fixed at link time; as a PIE the
  # loader had to relocate some two million of them (the sanitizers' descriptors) at every
  # start, and CTest starts the binaries often. The code itself stays -fPIC, as Qt needs.
  # ThreadSanitizer wants a PIE.
  if((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
     AND NOT CMAKE_CXX_FLAGS MATCHES "sanitize=thread")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

  set(ctest_file ${CMAKE_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
            -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
            -D TEST_AREA=${area}
            -D CTEST_FILE=${ctest_file}
            -D SHARD_CASES=${KYR_TEST_SHARD_CASES}
            -D TEST_TIMEOUT=${KYR_TEST_TIMEOUT}
            -D WORKING_DIR=${CMAKE_BINARY_DIR}
            -D RESULTS_DIR=${CMAKE_BINARY_DIR}/test-results
            -P ${_kyr_suites_script}
    VERBATIM)
  # Before the first build there is no suite list yet: CTest then reports the binary
  # as missing instead of running nothing.
  set(include_file ${CMAKE_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS \"${ctest_file}\")\n  include(\"${ctest_file}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# `kyrtests` builds every test binary; the script of the same name in the build folder
# runs them all with the arguments given (for example --gtest_filter=Suite.*).
function(kyr_test_runner)
  add_custom_target(kyrtests DEPENDS ${ARGN})
  set(lines "#!/bin/sh\n# Runs every test binary with the arguments given; fails when one fails.\nstatus=0\n")
  foreach(t IN LISTS ARGN)
    string(APPEND lines "\"$<TARGET_FILE:${t}>\" \"$@\" || status=1\n")
  endforeach()
  string(APPEND lines "exit $status\n")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/kyrtests CONTENT "${lines}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

# The end-to-end suite of a native build (POSIX: fork, pipes, a pseudo-terminal) against polar.js
# and polar-station.js under node, with the same cases and the same expected bytes, bar what node
# cannot give (tests/e2e/program_test.cpp, tests/e2e/station_test.cpp say which, and why).
set(POLAR_HOST_E2E_TESTS "" CACHE FILEPATH "The end-to-end tests of a native build, run against polar.js")
if(POLAR_HOST_E2E_TESTS)
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 node)
  add_test(NAME EndToEndUnderNode COMMAND ${POLAR_HOST_E2E_TESTS})
  set_tests_properties(
    EndToEndUnderNode
    PROPERTIES ENVIRONMENT
               "POLAR_E2E_PLATFORM=node;POLAR_E2E_PROGRAM=$<TARGET_FILE:polar>;POLAR_E2E_STATION_PROGRAM=$<TARGET_FILE:polar-station>;POLAR_E2E_LAUNCHER=${node}"
               REQUIRED_FILES ${POLAR_HOST_E2E_TESTS})
endif()

# The tests of the Windows build, which run under wine: GoogleTest built from its sources with the
# cross compiler, wine as the emulator of every test program, one throwaway wine prefix for each
# CTest run, and the end-to-end suite, a POSIX program of a native build, against polar.exe.
#
# Included by tests/CMakeLists.txt before the test programs are defined, so that they take the
# emulator.

# GoogleTest from Debian's sources, built with the cross compiler.
include(${PROJECT_SOURCE_DIR}/cmake/googletest_from_source.cmake)

# Every test program is static, as polar.exe is: no DLL of the toolchain to find at run time.
string(APPEND CMAKE_EXE_LINKER_FLAGS " -static")

# wine: Debian's wine64 package installs the loader outside the PATH.
find_program(POLAR_WINE NAMES wine64 wine HINTS /usr/lib/wine REQUIRED)
find_program(POLAR_WINESERVER NAMES wineserver64 wineserver HINTS /usr/lib/wine REQUIRED)
set(POLAR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(POLAR_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${POLAR_WINE_RUN} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${POLAR_WINE_RUN})

# The prefix is made by the first program wine runs (the discovery of the unit tests, or the setup
# below) and removed after the last test of the run.
add_test(NAME WinePrefix COMMAND ${POLAR_WINE_RUN} cmd /c exit 0)
set_tests_properties(WinePrefix PROPERTIES FIXTURES_SETUP wine)
add_test(NAME WinePrefixRemoved COMMAND ${POLAR_WINE_RUN} --remove-prefix)
set_tests_properties(WinePrefixRemoved PROPERTIES FIXTURES_CLEANUP wine)
set(POLAR_TEST_PROPERTIES FIXTURES_REQUIRED wine)
# Making the prefix, which the first discovery may do, takes about a quarter of a minute.
set(POLAR_DISCOVERY_TIMEOUT 300)

# polar.exe is one file: it imports nothing but the system's own DLLs; polar-station.exe likewise.
add_test(NAME PolarExeNeedsSystemDllsOnly
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:polar> -P
                 ${CMAKE_CURRENT_LIST_DIR}/system_dlls_only.cmake)
add_test(NAME PolarStationExeNeedsSystemDllsOnly
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:polar-station> -P
                 ${CMAKE_CURRENT_LIST_DIR}/system_dlls_only.cmake)

# The end-to-end suite is a POSIX program (fork, pipes, a pseudo-terminal): the one of a native build
# runs polar.exe and polar-station.exe through the same launcher, with the same cases and the same
# expected bytes, bar what Windows numbers or names differently (tests/e2e/program_test.cpp,
# tests/e2e/station_test.cpp).
set(POLAR_HOST_E2E_TESTS "" CACHE FILEPATH "The end-to-end tests of a native build, run against polar.exe")
if(POLAR_HOST_E2E_TESTS)
  add_test(NAME EndToEndOnWindows COMMAND ${POLAR_HOST_E2E_TESTS})
  set_tests_properties(
    EndToEndOnWindows
    PROPERTIES ENVIRONMENT
               "POLAR_E2E_PLATFORM=windows;POLAR_E2E_PROGRAM=$<TARGET_FILE:polar>;POLAR_E2E_STATION_PROGRAM=$<TARGET_FILE:polar-station>;POLAR_E2E_LAUNCHER=${POLAR_WINE_RUN}"
               REQUIRED_FILES ${POLAR_HOST_E2E_TESTS} FIXTURES_REQUIRED wine)
endif()

# GoogleTest built from Debian's sources (libgtest-dev, googletest) with this build's compiler, for
# a target that has no GoogleTest of its own (the cross builds); defines GTest::gtest and
# GTest::gtest_main.
set(POLAR_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for a cross target")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# WebAssembly programs here have no threads.
if(EMSCRIPTEN)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
endif()
add_subdirectory(${POLAR_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Builds for WebAssembly with Debian's emscripten: its own toolchain file, then what this project
# needs of it. The tests run under node, which that file names as the emulator.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Emscripten's sysroot hides the build machine's headers; Boost (header-only) is found in a folder
# of the build that holds nothing but a link to it (the top CMakeLists.txt makes it).
set(POLAR_HOST_INCLUDE /usr/include CACHE PATH "Where the build machine's Boost headers are")

# C++ exceptions as the engine's own: every object of the build, GoogleTest's too, must agree on
# them, and without them emscripten ignores a throw's handlers (the program's one error handler).
set(CMAKE_CXX_FLAGS_INIT -fwasm-exceptions)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fwasm-exceptions)

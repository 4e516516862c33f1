# Cross build for 64-bit Windows with Debian's mingw-w64, the posix-threads
# variant of g++ (std::thread and std::mutex need it):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The program and the tests are linked statically (no MinGW DLLs to ship);
# the tests run under wine through CMake's cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kestrilon_mingw_prefix x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${kestrilon_mingw_prefix}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${kestrilon_mingw_prefix}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${kestrilon_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kestrilon_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(kestrilon_wine NAMES wine wine64)
if(kestrilon_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${kestrilon_wine})
endif()

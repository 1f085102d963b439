# Cross-compiling for 64-bit Windows with MinGW-w64 (GCC, posix threads), as the test
# command's "windows" suite does; the programs it builds run under Wine. GoogleTest and a
# static OpenSSL 3 for this target come from scripts/windows-deps.sh (VARNOW_WINDOWS_DEPS).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Only the target's own libraries are found: never the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(DEFINED ENV{VARNOW_WINDOWS_DEPS})
    list(APPEND CMAKE_FIND_ROOT_PATH $ENV{VARNOW_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that need no DLL beside them (the C++ runtime and winpthreads linked in), run
# under Wine wherever CMake runs one (test discovery, ctest).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

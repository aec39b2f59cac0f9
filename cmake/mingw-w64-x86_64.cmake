# Cross build of Windows console programs with the MinGW-w64 compiler (Debian's
# g++-mingw-w64-x86-64); the tests run the .exe files under Wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static C++ and GCC runtimes: the .exe files import only system DLLs and run on any Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian installs Wine's 64-bit launcher in Wine's library folder, not on the PATH.
find_program(WINE64 NAMES wine64 wine PATHS /usr/lib/wine NO_CACHE)
if(WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE64})
endif()

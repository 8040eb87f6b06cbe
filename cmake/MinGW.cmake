# Shared part of the MinGW-w64 toolchain files (Debian's cross compilers): set
# CMAKE_SYSTEM_PROCESSOR and QV_MINGW_TRIPLET, then include this file.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model gives the C++ runtime its full threading support (GoogleTest needs it);
# linked statically it adds no DLL to ship.
find_program(CMAKE_CXX_COMPILER NAMES ${QV_MINGW_TRIPLET}-g++-posix ${QV_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${QV_MINGW_TRIPLET}-gcc-posix ${QV_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${QV_MINGW_TRIPLET}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${QV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained file per program: the C and C++ runtimes (and winpthread) linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, through a wrapper that gives them a quiet, private prefix and
# picks the Wine loader that fits the program (32- or 64-bit).
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")

# Cross build for 32-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-i686): the shipped
# task helper. Its test programs run under Wine's 32-bit loader (wine32).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QV_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)

# Cross build for 64-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-x86-64-posix): the
# same sources as the shipped 32-bit helper, for machines whose kernel runs no 32-bit programs.
# Its test programs run under Wine's 64-bit loader (wine64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QV_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)

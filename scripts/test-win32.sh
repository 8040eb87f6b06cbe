#!/usr/bin/env bash
# The Windows side on its own: installs the MinGW-w64 cross compilers and Wine (only when
# missing), cross-builds the 32-bit task helper and the unit tests, and runs them under Wine
# together with the end-to-end tests of taskhelper.exe. Exits non-zero on any failure.
#
# Two paths, and one line says which ran:
# - 32-bit: where this kernel runs 32-bit programs, the i686 build (the shipped helper) and all
#   its tests under wine32;
# - 64-bit: where it does not, the i686 helper is still built and its image and payload checked,
#   and the same sources are built for x86_64 and their unit and end-to-end tests run under
#   wine64.
# QV_FORCE_WINE64=1 takes the 64-bit path on any machine (to try it where both would run).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh

# Whether this kernel starts 32-bit x86 programs (some are built without that support or have it
# switched off). Asked of the smallest such program, one that only exits with code 42, linked
# here with binutils so that the answer does not depend on what else is installed.
# Returns 0 (yes), 1 (no) or 2 (the probe itself could not be made).
runs_32bit_programs() {
  local dir status=0
  dir=$(mktemp -d)
  printf '.globl _start\n_start:\n  movl $1, %%eax\n  movl $42, %%ebx\n  int $0x80\n' >"$dir/probe.s"
  if ! as --32 -o "$dir/probe.o" "$dir/probe.s" || ! ld -m elf_i386 -o "$dir/probe" "$dir/probe.o"; then
    rm -rf "$dir"
    return 2
  fi
  "$dir/probe" 2>/dev/null || status=$?
  rm -rf "$dir"
  [ "$status" -eq 42 ]
}

case "${QV_FORCE_WINE64:-}" in
  "" | 0 | 1) ;;
  *)
    echo "QV_FORCE_WINE64 is '$QV_FORCE_WINE64': set it to 1 to force the 64-bit path," \
      "or leave it empty to let this machine decide" >&2
    exit 2
    ;;
esac

qv_require_packages binutils
if [ "${QV_FORCE_WINE64:-}" = 1 ]; then
  path=64 why="forced by QV_FORCE_WINE64=1"
else
  probe=0
  runs_32bit_programs || probe=$?
  case $probe in
    0) path=32 why="this kernel runs 32-bit programs" ;;
    1) path=64 why="this kernel runs no 32-bit programs" ;;
    *)
      echo "could not make the 32-bit probe program (as --32, ld -m elf_i386)" >&2
      exit 1
      ;;
  esac
fi

# The i686 helper is built on both paths; gtest's sources build the test programs.
windows_packages=(cmake ninja-build googletest g++-mingw-w64-i686)
if [ "$path" = 32 ]; then
  qv_enable_i386
  qv_require_packages "${windows_packages[@]}" wine wine32:i386
  echo "== Windows tests: 32-bit path, the i686 build and all its tests under wine32 ($why)"
else
  qv_require_packages "${windows_packages[@]}" g++-mingw-w64-x86-64-posix wine64
  echo "== Windows tests: 64-bit path, the i686 helper built and its image checked, the x86_64" \
    "build and its tests under wine64 ($why)"
fi

jobs=$(nproc)
echo "== win32: configure, cross-build, package"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
cmake --build --preset win32 --target package
if [ "$path" = 32 ]; then
  ctest --preset win32 -j "$jobs"
else
  ctest --preset win32-image -j "$jobs"
  echo "== win64: configure, cross-build, test under wine64"
  cmake --preset win64 >/dev/null
  cmake --build --preset win64 -j "$jobs"
  ctest --preset win64 -j "$jobs"
fi

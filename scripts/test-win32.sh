#!/usr/bin/env bash
# The Windows side on its own: installs the MinGW-w64 cross compiler and Wine (only when
# missing), cross-builds the 32-bit task helper and the unit tests, and runs them under Wine
# together with the end-to-end tests of taskhelper.exe. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/packages.sh
qv_enable_i386
qv_require_packages cmake ninja-build googletest g++-mingw-w64-i686 binutils wine wine32:i386

jobs=$(nproc)
echo "== win32: configure, cross-build, test under Wine"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
ctest --preset win32 -j "$jobs"

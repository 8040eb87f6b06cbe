#!/usr/bin/env bash
# Installs what the build needs (only when missing), then configures, builds and runs every test
# in the native, the sanitizer and the clang build (the native and clang runs include the install
# test), checks that the benchmarks still build, and cross-builds the Windows helper and runs its
# tests under Wine (scripts/test-win32.sh). Warnings are errors in every build.
# Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/packages.sh
qv_require_packages cmake ninja-build g++ clang binutils libgtest-dev libbenchmark-dev \
  libpugixml-dev libtinyxml2-dev libxml2-dev libxml2-utils pkg-config strace

jobs=$(nproc)
for preset in native sanitize clang; do
  echo "== $preset: configure, build, test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== bench: build only (run the programs in build/bench/bench/)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"

scripts/test-win32.sh

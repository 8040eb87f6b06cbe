#!/usr/bin/env bash
# Installs a build into a temporary prefix and builds and runs the README's example program
# against it: once as a CMake project (find_package), once through pkg-config. Also checks that
# users of the library see only its headers, installed and in the build tree, and that xmltool
# was installed and works.
#
#   install_test.sh CMAKE GENERATOR BUILD_DIR CXX "CXXFLAGS" CONSUMER_DIR
set -euo pipefail
cmake=$1 generator=$2 build=$3 cxx=$4 cxxflags=$5 consumer=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
expected="greeting: Hello, world"
failed=0
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }
run() {  # run LOG COMMAND...: the command's output goes to LOG, shown only when it fails
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "FAIL: $*" >&2; exit 1; }
}

echo "== cmake --install into a temporary prefix"
run "$work/install.log" "$cmake" --install "$build" --prefix "$prefix"

# Users include "xml/..." and find nothing else of this repository on their include path.
[ "$(ls "$prefix/include/quorvane")" = xml ] || fail "include/quorvane holds more than xml/"
while read -r dir; do
  [ -z "$dir" ] || [ "$(ls "$dir")" = xml ] ||
    fail "in the build tree, users of the library get $dir on their include path"
done <"$build/xml-interface-includes.txt"

printf '<a x="1">t</a>' >"$work/a.xml"
[ "$("$prefix/bin/xmltool" tree "$work/a.xml" | head -n 2)" = $'encoding=utf-8 codepage=0 bom=none\nElement "a" = "t"' ] ||
  fail "the installed xmltool does not read a file"

echo "== the example through find_package(Quorvane)"
run "$work/configure.log" "$cmake" -S "$consumer" -B "$work/cmake" -G "$generator" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_PREFIX_PATH="$prefix"
found=$(grep '^Quorvane_DIR:' "$work/cmake/CMakeCache.txt" || true)
[[ "$found" == "Quorvane_DIR:PATH=$prefix/"* ]] || fail "find_package found another Quorvane: $found"
run "$work/build.log" "$cmake" --build "$work/cmake"
[ "$("$work/cmake/hello")" = "$expected" ] || fail "the CMake-built example printed the wrong text"

echo "== the example through pkg-config quorvane-xml"
pc=$(find "$prefix" -name quorvane-xml.pc)
[ -n "$pc" ] || { echo "FAIL: no quorvane-xml.pc installed" >&2; exit 1; }
# Only the module just installed: nothing the system may hold under the same name.
flags=$(PKG_CONFIG_LIBDIR=$(dirname "$pc") pkg-config --cflags --libs quorvane-xml)
# shellcheck disable=SC2086 # the flags are lists of words
run "$work/compile.log" "$cxx" -std=c++20 $cxxflags "$consumer/hello.cpp" $flags -o "$work/hello"
[ "$("$work/hello")" = "$expected" ] || fail "the pkg-config-built example printed the wrong text"

# The old include paths of the headers that moved out of xml/text/ still compile, for one release.
legacy="$prefix/include/quorvane/xml/text"
[ -f "$legacy/Streams.h" ] || fail "no forwarding header for the old path xml/text/Streams.h"
for header in "$legacy"/*.h; do
  # shellcheck disable=SC2086 # the flags are lists of words
  printf '#include <xml/text/%s>\n' "${header##*/}" |
    "$cxx" -std=c++20 $cxxflags -fsyntax-only -I"$prefix/include/quorvane" -x c++ - ||
    fail "the old include path xml/text/${header##*/} does not compile"
done

[ "$failed" -eq 0 ] || exit 1
echo "installed library, headers, CMake package, pkg-config module and xmltool: all checks passed"

#!/usr/bin/env bash
# Checks the installer's payload, the ZIP that `cmake --build --preset win32 --target package`
# makes: it holds exactly taskhelper.exe (the file just built) and the two shipped templates,
# side by side at its top.
#
#   taskhelper_payload.sh CPACK BUILD_DIR TASKHELPER_EXE SAMPLES_DIR
set -euo pipefail
cpack=$1 build=$2 exe=$3 samples=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-payload.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The same configuration the package target uses, written to a folder of its own.
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack could not make the payload" >&2; exit 1; }
zips=("$work"/out/*.zip)
if [ ${#zips[@]} -ne 1 ] || [ ! -f "${zips[0]}" ]; then
  echo "FAIL: cpack made not one ZIP: ${zips[*]}" >&2
  exit 1
fi

failed=0
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }
entries=$(cd "$work" && cmake -E tar tf "${zips[0]}" | sort)
[ "$entries" = $'synctask.xml\ntaskhelper.exe\ntvk.xml' ] ||
  fail "the ZIP holds $(tr '\n' ' ' <<<"$entries")instead of synctask.xml taskhelper.exe tvk.xml"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "${zips[0]}")
cmp -s "$work/unpacked/taskhelper.exe" "$exe" || fail "taskhelper.exe is not the one built"
for template in synctask.xml tvk.xml; do
  cmp -s "$work/unpacked/$template" "$samples/$template" || fail "$template is not the shipped one"
done

[ "$failed" -eq 0 ] || exit 1
echo "payload $(basename "${zips[0]}"): taskhelper.exe, synctask.xml, tvk.xml"

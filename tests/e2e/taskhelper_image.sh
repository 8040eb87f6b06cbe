#!/usr/bin/env bash
# Checks the shipped file itself: a stripped 32-bit (PE32, i386) GUI program that needs no DLL
# beyond Windows' own (runtimes linked in) and carries its manifest and version information.
#
#   taskhelper_image.sh TASKHELPER_EXE
set -euo pipefail
exe=$1
objdump=i686-w64-mingw32-objdump
failed=0
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }

headers=$($objdump -p "$exe")
file_header=$($objdump -f "$exe")
grep -q 'file format pei-i386$' <<<"$file_header" || fail "not a PE32 file"
grep -q '^architecture: i386,' <<<"$file_header" || fail "not a 32-bit x86 program"
grep -qx 'no symbols' <<<"$($objdump -t "$exe")" || fail "not stripped: it has a symbol table"
! grep -q ' \.debug_' <<<"$($objdump -h "$exe")" || fail "not stripped: it has debug sections"
grep -qP '^Subsystem\s+00000002\s+\(Windows GUI\)' <<<"$headers" || fail "not a GUI-subsystem program"

# Only DLLs that every Windows has; a runtime DLL here would have to be shipped beside it.
allowed='^(kernel32|user32|advapi32|shell32|wtsapi32|msvcrt)\.dll$'
while read -r dll; do
  grep -qiE "$allowed" <<<"$dll" || fail "needs $dll"
done < <(awk '/DLL Name:/ {print $3}' <<<"$headers")

# The manifest resource, and the settings that decide how Windows starts the program.
manifest=$(strings -a "$exe" | tr -d '\r' | sed -n '/<assembly /,/<\/assembly>/p')
for wanted in 'name="Quorvane" version="1.0.0.0" processorArchitecture="*"' \
  'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
  'publicKeyToken="6595b64144ccf1df" language="*"' \
  '<description>Quorvane</description>' \
  '<requestedExecutionLevel level="requireAdministrator" uiAccess="false"/>'; do
  grep -qF -- "$wanted" <<<"$(tr -s ' \n' ' ' <<<"$manifest")" || fail "manifest lacks: $wanted"
done

# Version information (UTF-16 strings in the resource).
version=$(strings -a -el "$exe")
for wanted in ProductName Quorvane FileVersion 1.0.0.0 OriginalFilename taskhelper.exe; do
  grep -qxF -- "$wanted" <<<"$version" || fail "version information lacks: $wanted"
done

if [ "$failed" -ne 0 ]; then
  echo "taskhelper.exe image: $failed check(s) failed" >&2
  exit 1
fi
echo "taskhelper.exe image: all checks passed"

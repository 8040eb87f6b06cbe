#!/usr/bin/env bash
# Runs a Windows program under Wine for the cross builds' tests, with the Wine that fits the
# program (32- or 64-bit, see wine-loader.sh). Unless WINEPREFIX is set, the prefix lives in the
# build tree (QV_WINEPREFIX, else ./wineprefix), so tests never touch ~/.wine; it is created on
# first use. Wine's own chatter is silenced unless WINEDEBUG says otherwise.
#
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/wine-loader.sh"
qv_use_wine_for "$1"

: "${WINEPREFIX:=${QV_WINEPREFIX:-$PWD/wineprefix}}"
: "${WINEDEBUG:=-all}"
# No Mono or Gecko: the tests need neither, and their installers would ask for a download.
: "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Two test programs may start together (ctest -j): one creates the prefix, the other waits.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "${QV_WINEBOOT[@]}" -i >/dev/null 2>&1
    "${QV_WINESERVER[@]}" -w
  fi
  flock -u 9
fi
exec "${QV_WINE[@]}" "$@"

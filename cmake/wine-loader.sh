# shellcheck shell=bash disable=SC2034  # sets variables for the script that sources it
# Sourced by the scripts that run Windows programs under Wine (cmake/wine-run.sh,
# tests/e2e/taskhelper_wine.sh). `qv_use_wine_for EXE` picks the Wine that runs EXE and sets the
# arrays QV_WINE, QV_WINEBOOT and QV_WINESERVER to the commands to call:
# - a 32-bit program: Wine's own commands `wine`, `wineboot`, `wineserver`, which take the 32-bit
#   loader (wine32);
# - a 64-bit program: the 64-bit loader of Debian's wine64 package, called directly with
#   WINELOADER set: `wine` and `wineboot` pick the 32-bit loader whenever wine32 is installed, and
#   on a kernel that runs no 32-bit programs that loader cannot start at all.

QV_WINE64_LOADER=/usr/lib/wine/wine64
QV_WINE64_SERVER=/usr/lib/wine/wineserver64

# qv_pe_machine FILE: the machine a Windows executable is built for (i386, x86_64 or the
# number from its header); fails with a message when FILE is no PE file.
qv_pe_machine() {
  local file=$1 header machine
  header=$(od -An -tu4 -j60 -N4 "$file" 2>/dev/null | tr -d ' ')
  if [ "$(head -c 2 "$file" 2>/dev/null)" != MZ ] || [ -z "$header" ] ||
    [ "$(od -An -c -j"$header" -N4 "$file" | tr -d ' ')" != 'PE\0\0' ]; then
    echo "not a Windows executable: $file" >&2
    return 1
  fi
  machine=$(od -An -tx2 -j$((header + 4)) -N2 "$file" | tr -d ' ')
  case "$machine" in
    014c) echo i386 ;;
    8664) echo x86_64 ;;
    *) echo "$machine" ;;
  esac
}

# qv_use_wine_for EXE: sets QV_WINE, QV_WINEBOOT and QV_WINESERVER for EXE's architecture.
qv_use_wine_for() {
  local machine tool
  machine=$(qv_pe_machine "$1") || return 1
  case "$machine" in
    i386)
      QV_WINE=(wine)
      QV_WINEBOOT=(wineboot)
      QV_WINESERVER=(wineserver)
      for tool in wine wineboot wineserver; do
        command -v "$tool" >/dev/null || { echo "missing tool: $tool (package wine)" >&2; return 1; }
      done
      ;;
    x86_64)
      for tool in "$QV_WINE64_LOADER" "$QV_WINE64_SERVER"; do
        [ -x "$tool" ] || { echo "missing tool: $tool (package wine64)" >&2; return 1; }
      done
      export WINELOADER=$QV_WINE64_LOADER WINESERVER=$QV_WINE64_SERVER
      QV_WINE=("$WINELOADER")
      QV_WINEBOOT=("$WINELOADER" wineboot)
      QV_WINESERVER=("$WINESERVER")
      ;;
    *)
      echo "no Wine here runs programs for machine $machine: $1" >&2
      return 1
      ;;
  esac
}

#!/bin/sh
# A stand-in for the system task tool: appends the arguments it was given to schtasks.log beside
# itself, one call per line, quoting an argument that holds a blank, after the "Autostart" line of
# the helper's settings store as the call found it ("-" when there was none). The helper starts the
# tool without waiting, so calls started back to back may run, and log, in either order: the
# order in which they were started comes from a system-call trace of the helper (lib.sh).
log="$(dirname "$0")/schtasks.log"
settings="${XDG_CONFIG_HOME:-$HOME/.config}/taskhelper/Software/Morvek/Quorvane.key"
seen=$(grep -i '^"Autostart"=' "$settings" 2>/dev/null | head -n 1 | tr -d '\r')
line="schtasks.exe"
for arg in "$@"; do
  case "$arg" in
    *" "*|"") line="$line \"$arg\"" ;;
    *) line="$line $arg" ;;
  esac
done
printf '%s\t%s\n' "${seen:--}" "$line" >> "$log"

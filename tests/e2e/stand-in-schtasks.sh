#!/bin/sh
# A stand-in for the system task tool: appends the arguments it was given to schtasks.log beside
# itself, one call per line, quoting an argument that holds a blank. The helper starts the tool
# without waiting, so calls may finish out of order; each line starts with the process id, which
# the system hands out in the order the calls were started: sort by it to read them in order.
log="$(dirname "$0")/schtasks.log"
line="schtasks.exe"
for arg in "$@"; do
  case "$arg" in
    *" "*|"") line="$line \"$arg\"" ;;
    *) line="$line $arg" ;;
  esac
done
printf '%s\t%s\n' "$$" "$line" >> "$log"

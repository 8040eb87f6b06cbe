#!/usr/bin/env bash
# End-to-end tests of the real task helper on this system: each case runs the program in its own
# sandbox with the stand-in task tool and looks at what it left behind.
# Usage: taskhelper_posix.sh HELPER SAMPLES_DIR STAND_IN_TASK_TOOL
set -euo pipefail
helper=$1 samples=$2 stand_in=$3
here=$(dirname "$0")
source "$here/lib.sh"

# The helper acts for the user who called sudo; as root we can pick a name with blanks.
if [ "$(id -u)" -eq 0 ]; then
  export SUDO_USER="first middle last"
else
  export SUDO_USER=""
fi
user=${SUDO_USER:-$(id -un)}
task_user=${user// /_}
domain=$(hostname)

echo "== /create with no Autostart setting"
new_sandbox
run_helper /create
check "exit code 0" [ "$status" -eq 0 ]
expected="schtasks.exe /delete /tn Quorvane /f
schtasks.exe /create /xml \"$program_dir/synctask.xml\" /tn Quorvane-$task_user
schtasks.exe /run /tn Quorvane-$task_user
schtasks.exe /create /xml \"$program_dir/tvk.xml\" /tn TVK"
check "four task-tool calls in order" [ "$(task_calls 4)" = "$expected" ]
check "Autostart written as 1" grep -qx '"Autostart"=dword:00000001' "$settings_file"
for f in synctask tvk; do
  file="$program_dir/$f.xml"
  check "$f.xml still starts with FF FE" starts_with_ff_fe "$file"
  check "$f.xml keeps its declaration" \
    [ "$(utf8_of "$file" | head -n 1)" = '<?xml version="1.0" encoding="UTF-16"?>' ]
  check "$f.xml names the user as DOMAIN\\user" \
    grep -qF "<Author>$domain\\$user</Author>" <(utf8_of "$file")
  check "$f.xml has CR LF line ends" grep -q $'\r' <(tail -c +3 "$file" | iconv -f UTF-16LE -t UTF-8)
done
check "product command quoted with its folder" \
  grep -qF "<Command>&quot;$program_dir/quorvane.exe&quot;</Command>" <(utf8_of "$program_dir/synctask.xml")
check "companion command quoted with its folder" \
  grep -qF "<Command>&quot;$program_dir/tvk.exe&quot;</Command>" <(utf8_of "$program_dir/tvk.xml")
check "product logon trigger and principal hold the user" \
  [ "$(utf8_of "$program_dir/synctask.xml" | grep -cF "<UserId>$domain\\$user</UserId>")" -eq 2 ]

echo "== /delete and /uninstall"
new_sandbox
run_helper /delete
check "/delete removes the product's task" \
  [ "$(task_calls 1)" = "schtasks.exe /delete /tn Quorvane-$task_user /f" ]
new_sandbox
run_helper /uninstall
check "/uninstall removes both tasks" [ "$(task_calls 2)" = "schtasks.exe /delete /tn Quorvane-$task_user /f
schtasks.exe /delete /tn TVK /f" ]
check "/uninstall leaves the templates alone" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"

echo "== Autostart 0 skips the product"
new_sandbox
mkdir -p "$(dirname "$settings_file")"
echo '"Autostart"=dword:00000000' >"$settings_file"
run_helper /create
check "exit code 0" [ "$status" -eq 0 ]
check "only the companion is registered" \
  [ "$(task_calls 1)" = "schtasks.exe /create /xml \"$program_dir/tvk.xml\" /tn TVK" ]
check "synctask.xml untouched" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"
check "tvk.xml rewritten" differs "$program_dir/tvk.xml" "$samples/tvk.xml"
check "Autostart stays 0" grep -qx '"Autostart"=dword:00000000' "$settings_file"

echo "== Autostart of another type ends the run"
new_sandbox
mkdir -p "$(dirname "$settings_file")"
echo '"Autostart"="yes"' >"$settings_file"
run_helper /create
check "exit code 1" [ "$status" -eq 1 ]
check "the report names the error" grep -q "ERegistryException" <<<"$stderr_text"
check "nothing launched" [ -z "$(task_calls 0)" ]
check "templates untouched" cmp -s "$program_dir/tvk.xml" "$samples/tvk.xml"

echo "== a missing template ends the run"
new_sandbox
rm "$program_dir/synctask.xml"
run_helper /create
check "exit code 1" [ "$status" -eq 1 ]
check "the report names the file" grep -q "synctask.xml" <<<"$stderr_text"
check "nothing launched" [ -z "$(task_calls 0)" ]
check "tvk.xml untouched" cmp -s "$program_dir/tvk.xml" "$samples/tvk.xml"

echo "== a template missing an element ends the run and stays as it was"
new_sandbox
utf8_of "$samples/synctask.xml" | sed 's/<Principals>/<Principalz>/; s/<\/Principals>/<\/Principalz>/' |
  sed 's/$/\r/' | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$program_dir/synctask.xml"
cp "$program_dir/synctask.xml" "$sandbox/before.xml"
run_helper /create
check "exit code 1" [ "$status" -eq 1 ]
check "the report names the missing path" grep -q "/Task/Principals/Principal/UserId" <<<"$stderr_text"
check "the template is byte for byte as it was" cmp -s "$program_dir/synctask.xml" "$sandbox/before.xml"
check "nothing launched" [ -z "$(task_calls 0)" ]

if [ "$(id -u)" -eq 0 ]; then
  echo "== markup characters in the user name are escaped"
  new_sandbox
  SUDO_USER='a&b <c' run_helper /create
  check "exit code 0" [ "$status" -eq 0 ]
  check "the name is stored escaped" \
    grep -qF "<Author>$domain\\a&amp;b &lt;c</Author>" <(utf8_of "$program_dir/synctask.xml")
  task_calls 4 >/dev/null
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]

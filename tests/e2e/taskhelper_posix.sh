#!/usr/bin/env bash
# End-to-end tests of the real task helper on this system: each case runs the program in its own
# sandbox with the stand-in task tool and looks at what it left behind.
# Usage: taskhelper_posix.sh HELPER SAMPLES_DIR STAND_IN_TASK_TOOL
set -euo pipefail
helper=$1 samples=$2 stand_in=$3
here=$(dirname "$0")
source "$here/lib.sh"
trap 'rm -rf "${sandboxes[@]}"' EXIT

# The helper acts for the user who called sudo; as root we can pick a name with blanks.
if [ "$(id -u)" -eq 0 ]; then
  export SUDO_USER="first middle last"
else
  export SUDO_USER=""
fi
user=${SUDO_USER:-$(id -un)}
task_user=${user// /_}
domain=$(hostname)

# expect_companion_template_refused REASON: the last run registered the product's task, then
# refused tvk.xml before it touched it (it still equals before.xml) and reported the file and REASON.
expect_companion_template_refused() {
  check "exit code 1" [ "$status" -eq 1 ]
  check "the report names the file and the reason" grep -qF "Exception ETemplateError in module taskhelper.
The task template \"$program_dir/tvk.xml\" $1" <<<"$stderr_text"
  check "tvk.xml is byte for byte as it was" cmp -s "$program_dir/tvk.xml" "$sandbox/before.xml"
  check_order "the product is registered, the companion is not" \
    "schtasks.exe /delete /tn Quorvane /f
schtasks.exe /create /xml \"$program_dir/synctask.xml\" /tn Quorvane-$task_user
schtasks.exe /run /tn Quorvane-$task_user" "$(task_calls 3)"
}

echo "== /create with no Autostart setting"
new_sandbox
run_helper /create
check "exit code 0" [ "$status" -eq 0 ]
expected="schtasks.exe /delete /tn Quorvane /f
schtasks.exe /create /xml \"$program_dir/synctask.xml\" /tn Quorvane-$task_user
schtasks.exe /run /tn Quorvane-$task_user
schtasks.exe /create /xml \"$program_dir/tvk.xml\" /tn TVK"
check_order "four task-tool calls in order" "$expected" "$(task_calls 4)"
check_traced "Autostart written after the old task's deletion, before the registration" \
  [ "$(trace_events | cut -f2 | cut -d' ' -f1-3)" = "start schtasks.exe /delete
settings written
start schtasks.exe /create
start schtasks.exe /run
start schtasks.exe /create" ]
wait=$(seconds_between "start schtasks.exe /create" "start schtasks.exe /run")
check_traced "the run starts 1000 ms after the registration (took ${wait:-?} s)" \
  awk -v s="${wait:-0}" 'BEGIN { exit !(s >= 1.0 && s < 2.0) }'
check "the registration found Autostart written" \
  [ "$(seen_by "schtasks.exe /create /xml \"$program_dir/synctask.xml\"")" = '"Autostart"=dword:00000001' ]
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
run_untraced /delete
check "/delete removes the product's task" \
  [ "$(task_calls 1)" = "schtasks.exe /delete /tn Quorvane-$task_user /f" ]
new_sandbox
run_helper /uninstall
check_order "/uninstall removes both tasks, the product's first" \
  "schtasks.exe /delete /tn Quorvane-$task_user /f
schtasks.exe /delete /tn TVK /f" "$(task_calls 2)"
check "/uninstall leaves the templates alone" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"

echo "== Autostart 0 skips the product (a CR LF file, as written by hand)"
new_sandbox
mkdir -p "$(dirname "$settings_file")"
printf '; set by the installer\r\n"Autostart"=dword:00000000\r\n' >"$settings_file"
cp "$settings_file" "$sandbox/settings-before"
run_helper /create
check "exit code 0" [ "$status" -eq 0 ]
check "only the companion is registered" \
  [ "$(task_calls 1)" = "schtasks.exe /create /xml \"$program_dir/tvk.xml\" /tn TVK" ]
check "synctask.xml untouched" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"
check "tvk.xml rewritten" differs "$program_dir/tvk.xml" "$samples/tvk.xml"
check "the settings file stays as it was" cmp -s "$settings_file" "$sandbox/settings-before"

echo "== writing Autostart keeps the rest of a CR LF settings file"
new_sandbox
mkdir -p "$(dirname "$settings_file")"
printf '; set by the installer\r\n\r\n"Other"=dword:00000007\r\n' >"$settings_file"
cp "$settings_file" "$sandbox/settings-before"
run_helper /create
check "exit code 0" [ "$status" -eq 0 ]
check "four task-tool calls" [ "$(task_calls 4 | wc -l)" -eq 4 ]
{ cat "$sandbox/settings-before"; printf '"Autostart"=dword:00000001\r\n'; } >"$sandbox/settings-expected"
check "the settings file gains one CR LF line" cmp -s "$settings_file" "$sandbox/settings-expected"

echo "== Autostart that is not a dword of eight hexadecimal digits ends the run"
for data in '"yes"' 'dword:-0000001' 'dword: 0000000'; do
  new_sandbox
  mkdir -p "$(dirname "$settings_file")"
  echo "\"Autostart\"=$data" >"$settings_file"
  run_untraced /create
  check "$data: exit code 1" [ "$status" -eq 1 ]
  check "$data: the report names the error" \
    grep -qF "ERegistryException in module taskhelper.
Invalid data type for 'Autostart'" <<<"$stderr_text"
  check "$data: nothing launched" [ -z "$(task_calls 0)" ]
  check "$data: templates untouched" cmp -s "$program_dir/tvk.xml" "$samples/tvk.xml"
done

echo "== a missing template ends the run"
new_sandbox
rm "$program_dir/synctask.xml"
run_untraced /create
check "exit code 1" [ "$status" -eq 1 ]
check "the report names the file" grep -q "synctask.xml" <<<"$stderr_text"
check "nothing launched" [ -z "$(task_calls 0)" ]
check "tvk.xml untouched" cmp -s "$program_dir/tvk.xml" "$samples/tvk.xml"

echo "== a template missing an element ends the run and stays as it was"
new_sandbox
utf8_of "$samples/synctask.xml" | sed 's/<Principals>/<Principalz>/; s/<\/Principals>/<\/Principalz>/' |
  sed 's/$/\r/' | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$program_dir/synctask.xml"
cp "$program_dir/synctask.xml" "$sandbox/before.xml"
run_untraced /create
check "exit code 1" [ "$status" -eq 1 ]
check "the report names the missing path" grep -q "/Task/Principals/Principal/UserId" <<<"$stderr_text"
check "the template is byte for byte as it was" cmp -s "$program_dir/synctask.xml" "$sandbox/before.xml"
check "nothing launched" [ -z "$(task_calls 0)" ]

echo "== a template whose encoding cannot hold the program folder is neither saved nor registered"
new_sandbox "Quorvane Иван"
as_windows_1252 "$samples/tvk.xml" >"$program_dir/tvk.xml"
cp "$program_dir/tvk.xml" "$sandbox/before.xml"
run_helper /create
expect_companion_template_refused \
  "cannot be saved in its own encoding: default char used for codepage substitution"

echo "== a template with a bare \"&\" is neither saved nor registered, and the run ends there"
new_sandbox
utf8_of "$samples/synctask.xml" | sed 's#</Actions>#</Actions>\n  <Extra>a \& b</Extra>#; s/$/\r/' |
  { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$program_dir/synctask.xml"
cp "$program_dir/synctask.xml" "$sandbox/before.xml"
run_helper /create
check "exit code 1" [ "$status" -eq 1 ]
check "the report names the file and the first message" grep -qF "Exception ETemplateError in module taskhelper.
The task template \"$program_dir/synctask.xml\" cannot be read as written (line 47): \"&\" that begins no reference in text" <<<"$stderr_text"
check "synctask.xml is byte for byte as it was" cmp -s "$program_dir/synctask.xml" "$sandbox/before.xml"
check "nothing launched" [ -z "$(task_calls 0)" ]
check "Autostart not written" [ ! -s "$settings_file" ]
check "tvk.xml untouched" cmp -s "$program_dir/tvk.xml" "$samples/tvk.xml"

echo "== a companion template cut short is neither saved nor registered"
new_sandbox
head -c -60 "$samples/tvk.xml" >"$program_dir/tvk.xml"
cp "$program_dir/tvk.xml" "$sandbox/before.xml"
run_helper /create
expect_companion_template_refused "cannot be read as written (line 44): stream terminated prematurely"

echo "== well-formed templates in UTF-8, with comments, are registered"
new_sandbox
for f in synctask tvk; do
  utf8_of "$samples/$f.xml" | sed 's/encoding="UTF-16"/encoding="UTF-8"/; 1a <!-- laid down by the installer \& kept -->' |
    sed 's/$/\r/' >"$program_dir/$f.xml"
done
run_helper /create
check "exit code 0" [ "$status" -eq 0 ]
check "four task-tool calls" [ "$(task_calls 4 | wc -l)" -eq 4 ]
check "synctask.xml stays UTF-8 and names the user" \
  grep -qF "<Author>$domain\\$user</Author>" "$program_dir/synctask.xml"

echo "== a session whose user name is empty ends quietly"
# In a namespace of its own the helper runs as uid 0 with an account database that names no one.
new_sandbox
printf ':x:0:0::/:/bin/sh\n' >"$sandbox/passwd"
in_nameless_session() {
  SUDO_USER="" unshare -rm sh -c 'mount --bind "$0" /etc/passwd && exec "$@"' "$sandbox/passwd" "$@"
}
if [ "$(in_nameless_session id -un 2>/dev/null)" = "" ] && in_nameless_session true 2>/dev/null; then
  set +e
  in_nameless_session "$program_dir/taskhelper" /create >"$sandbox/stdout" 2>"$sandbox/stderr"
  status=$?
  set -e
  check "exit code 0" [ "$status" -eq 0 ]
  check "no report" [ ! -s "$sandbox/stderr" ]
  check "nothing launched" [ -z "$(task_calls 0)" ]
  check "no settings key created" [ ! -e "$settings_file" ]
  check "templates untouched" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"
else
  echo "skipped: no user namespace here to run the helper without a user name"
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "== a user name the template's encoding cannot hold is refused before anything is done"
  new_sandbox
  as_windows_1252 "$samples/synctask.xml" >"$program_dir/synctask.xml"
  cp "$program_dir/synctask.xml" "$sandbox/before.xml"
  SUDO_USER="Jürgen Иван" run_untraced /create
  check "exit code 1" [ "$status" -eq 1 ]
  check "the report names the file and the substitution" grep -qF "The task template \"$program_dir/synctask.xml\" cannot be saved in its own encoding: default char used for codepage substitution" <<<"$stderr_text"
  check "synctask.xml is byte for byte as it was" cmp -s "$program_dir/synctask.xml" "$sandbox/before.xml"
  check "nothing launched" [ -z "$(task_calls 0)" ]
  check "Autostart not written" [ ! -s "$settings_file" ]
  check "tvk.xml untouched" cmp -s "$program_dir/tvk.xml" "$samples/tvk.xml"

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

#!/usr/bin/env bash
# End-to-end tests of the Windows task helper under Wine, with Wine's own schtasks.exe as the
# task tool.
#
#   taskhelper_wine.sh TASKHELPER_EXE SAMPLES_DIR
#
# Every run gets a fresh Wine prefix in a temporary folder (removed at the end). The helper and
# the two templates lie in a program folder with a blank in its path, and the logged-on user has
# blanks in the name too, so both are known to survive quoting. After each run the script waits
# for every process the helper started (wineserver -w) before it looks at the result: the
# registered task files under C:\windows\system32\tasks, the templates, the registry value, the
# exit code, and the helper's calls of ShellExecuteW, MessageBoxW, RegSetValueExW, Sleep and
# WTSQuerySessionInformationW as Wine's relay trace shows them (without a display, Wine's message
# box fails at once instead of waiting for a click).
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 TASKHELPER_EXE SAMPLES_DIR" >&2
  exit 2
fi
helper_exe=$(realpath "$1")
samples=$(realpath "$2")

# The Wine that runs this helper: 32- or 64-bit, as the file is built.
source "$(dirname "$0")/../../cmake/wine-loader.sh"
qv_use_wine_for "$helper_exe" || exit 2
for tool in iconv timeout; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qv-e2e.XXXXXX")
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers
export USER="first middle last"            # the session user Wine reports
export LOGNAME="$USER"
cleanup() {
  "${QV_WINESERVER[@]}" -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $case_name: $what" >&2
  fi
}

echo "== creating a Wine prefix"
"${QV_WINEBOOT[@]}" -i >/dev/null 2>&1
"${QV_WINESERVER[@]}" -w
# Wine's relay trace shows these calls with their arguments, and nothing else.
"${QV_WINE[@]}" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d \
  'shell32.ShellExecuteW;user32.MessageBoxW;advapi32.RegSetValueExW;kernel32.Sleep;wtsapi32.WTSQuerySessionInformationW' \
  /f >/dev/null 2>&1

drive_c="$WINEPREFIX/drive_c"
program_dir_win='C:\Program Files\Quorvane Sync\'
program_dir="$drive_c/Program Files/Quorvane Sync"
tasks_dir="$drive_c/windows/system32/tasks"
system_dir_win=$("${QV_WINE[@]}" cmd /c 'echo %SystemRoot%' | tr -d '\r')'\system32\'
domain=$("${QV_WINE[@]}" cmd /c 'echo %USERDOMAIN%' | tr -d '\r')
domain_user="$domain\\$USER"
product_task="Quorvane-first_middle_last"
mkdir -p "$program_dir"
cp "$helper_exe" "$program_dir/taskhelper.exe"

# --- helpers -------------------------------------------------------------------------------------

reset_state() {  # templates as shipped, no tasks, no settings value
  cp "$samples/synctask.xml" "$samples/tvk.xml" "$program_dir/"
  rm -f "$tasks_dir"/*
  "${QV_WINE[@]}" reg delete 'HKCU\Software\Morvek\Quorvane' /f >/dev/null 2>&1 || true
}

register_task() {  # register_task NAME TEMPLATE: a task as an earlier install left it
  "${QV_WINE[@]}" schtasks.exe /create /xml "$program_dir_win$2" /tn "$1" >/dev/null 2>&1
  "${QV_WINESERVER[@]}" -w
  [ -f "$tasks_dir/$1" ] || { echo "could not register $1 for the test" >&2; exit 1; }
}

run_helper() {  # run_helper ARGS...: sets $exit_code and $trace (the relay log of the run)
  trace="$work/trace-${case_name//[^A-Za-z0-9]/_}.log"
  set +e
  # Relay tracing is on for the helper only; the tools it starts inherit it, but trace nothing
  # they do not call. The timeout guards against a message box that waits for a click.
  WINEDEBUG=-all,+relay timeout 120 "${QV_WINE[@]}" "${program_dir_win}taskhelper.exe" "$@" 2>"$trace"
  exit_code=$?
  set -e
  "${QV_WINESERVER[@]}" -w  # every started task tool has finished
}

# The relay trace prints each argument as the register or stack slot holds it; a 64-bit Wine
# prints whole 64-bit registers, so a 32-bit argument may carry stray high bits (SW_HIDE shows as
# 100200000000). Cuts every number longer than 8 digits to its low 32 bits.
low_32_bits() { sed -E ':a; s/([(,])[0-9a-f]+([0-9a-f]{8})([,)])/\1\2\3/; ta'; }

# The ShellExecuteW calls of the last run, one a line, pointers (of any width) dropped:
#   L"open",L"C:\\windows\\system32\\schtasks.exe",L"/delete /tn TVK /f",L"",00000000
launches() {
  grep -a 'Call shell32.ShellExecuteW(' "$trace" | low_32_bits |
    sed -E 's/.*ShellExecuteW\(00000000,//; s/\) ret=[0-9a-f]+\r?$//; s/[0-9a-f]+ L"/L"/g' || true
}

# Escapes a Windows text as the relay trace shows it: backslashes and quotes get a backslash.
traced() { printf '%s' "$1" | sed -E 's/\\/\\\\/g; s/"/\\"/g'; }

launch_of() {  # the expected trace line of a hidden "open" of the task tool with PARAMETERS
  printf 'L"open",L"%s",L"%s",L"",00000000\n' "$(traced "${system_dir_win}schtasks.exe")" \
    "$(traced "$1")"
}

message_boxes() { grep -a 'Call user32.MessageBoxW(' "$trace" | low_32_bits || true; }

# The helper's own launches, registry writes and waits of the last run, in order, one a line:
# "launch <parameters as traced>", "write <value name>", "sleep <milliseconds, 8 hex digits>".
# Only the helper's thread (the one that asks for the session user) counts, since the task tools
# it starts are traced too; a number is read by its low 32 bits (a 64-bit trace shows registers).
helper_calls() {
  local thread
  thread=$(grep -a -m1 'Call wtsapi32.WTSQuerySessionInformationW(' "$trace" | cut -d: -f1)
  [ -n "$thread" ] || return 0
  grep -a "^$thread:Call " "$trace" | sed -nE \
    -e 's/.*Call shell32\.ShellExecuteW\(.*L"open",[0-9a-f]+ L"[^"]*",[0-9a-f]+ L"(([^"\\]|\\.)*)",.*/launch \1/p' \
    -e 's/.*Call advapi32\.RegSetValueExW\([0-9a-f]+,[0-9a-f]+ L"([^"]*)".*/write \1/Ip' \
    -e 's/.*Call kernel32\.Sleep\([0-9a-f]*([0-9a-f]{8})\).*/sleep \1/Ip' || true
}

settings_key_absent() { ! "${QV_WINE[@]}" reg query 'HKCU\Software\Morvek\Quorvane' >/dev/null 2>&1; }
task_exists() { [ -f "$tasks_dir/$1" ]; }
task_absent() { [ ! -e "$tasks_dir/$1" ]; }
same_lines() { [ "$1" = "$2" ] || { printf 'got:\n%s\nwanted:\n%s\n' "$1" "$2" >&2; return 1; }; }
equals() { [ "$1" = "$2" ] || { printf 'got: [%s]\nwanted: [%s]\n' "$1" "$2" >&2; return 1; }; }
contains() { grep -qaF -- "$2" <<<"$1" || { printf '[%s] not in:\n%s\n' "$2" "$(head -c 2000 <<<"$1")" >&2; return 1; }; }

as_utf8() { iconv -f UTF-16 -t UTF-8 "$1" | tr -d '\r'; }
first_bytes() { head -c 2 "$1" | od -An -tx1 | tr -d ' \n'; }
declaration() { as_utf8 "$1" | head -n 1; }
shipped_declaration=$(declaration "$samples/synctask.xml")

autostart() {  # the "Autostart" value as reg shows it (0x1), or "absent"
  local line
  line=$("${QV_WINE[@]}" reg query 'HKCU\Software\Morvek\Quorvane' /v Autostart 2>/dev/null | tr -d '\r' |
    grep -a 'Autostart' || true)
  [ -n "$line" ] && awk '{print $3}' <<<"$line" || echo absent
}

# --- the cases -----------------------------------------------------------------------------------

case_name="/delete"
reset_state
register_task "$product_task" tvk.xml
register_task TVK tvk.xml
run_helper /delete
check "exit code 0" equals "$exit_code" 0
check "the product's task is removed" task_absent "$product_task"
check "the companion's task stays" task_exists TVK
check "one hidden launch" same_lines "$(launches)" \
  "$(launch_of "/delete /tn $product_task /f")"

case_name="/uninstall"
reset_state
register_task "$product_task" tvk.xml
register_task TVK tvk.xml
run_helper /uninstall
check "exit code 0" equals "$exit_code" 0
check "the product's task is removed" task_absent "$product_task"
check "the companion's task is removed" task_absent TVK
check "two launches, the product's first" same_lines "$(launches)" \
  "$(launch_of "/delete /tn $product_task /f")
$(launch_of "/delete /tn TVK /f")"

case_name="switch in capitals"
reset_state
register_task "$product_task" tvk.xml
run_helper /DELETE
check "exit code 0" equals "$exit_code" 0
check "nothing launched" equals "$(launches)" ""
check "the task stays" task_exists "$product_task"
check "the settings key is created" "${QV_WINE[@]}" reg query 'HKCU\Software\Morvek\Quorvane' >/dev/null 2>&1

case_name="/create"
reset_state
register_task Quorvane tvk.xml  # the older per-machine task
run_helper /create
check "exit code 0" equals "$exit_code" 0
check "the per-machine task is removed" task_absent Quorvane
check "the product's task is registered" task_exists "$product_task"
check "the companion's task is registered" task_exists TVK
# Wine's scheduler keeps the author of a definition (and drops principals and actions).
for task in "$product_task" TVK; do
  check "$task: the author is the session user" \
    grep -qaF "<Author>$domain_user</Author>" "$tasks_dir/$task"
done
check "four launches in order" same_lines "$(launches)" \
  "$(launch_of "/delete /tn Quorvane /f")
$(launch_of "/create /xml \"${program_dir_win}synctask.xml\" /tn $product_task")
$(launch_of "/run /tn $product_task")
$(launch_of "/create /xml \"${program_dir_win}tvk.xml\" /tn TVK")"
check "Autostart is written as 1" equals "$(autostart)" 0x1
check "Autostart written between the deletion and the registration, the run 1000 ms after it" \
  same_lines "$(helper_calls)" "launch /delete /tn Quorvane /f
write Autostart
launch $(traced "/create /xml \"${program_dir_win}synctask.xml\" /tn $product_task")
sleep 000003e8
launch /run /tn $product_task
launch $(traced "/create /xml \"${program_dir_win}tvk.xml\" /tn TVK")"
for template in synctask.xml tvk.xml; do
  file="$program_dir/$template"
  check "$template: UTF-16LE with FF FE" equals "$(first_bytes "$file")" fffe
  check "$template: declaration unchanged" equals "$(declaration "$file")" "$shipped_declaration"
done
# The quotes around a command may be written as character references; both read the same.
product=$(as_utf8 "$program_dir/synctask.xml" | sed 's/&quot;/"/g')
companion=$(as_utf8 "$program_dir/tvk.xml" | sed 's/&quot;/"/g')
check "product: author" contains "$product" "<Author>$domain_user</Author>"
check "product: both user ids" equals "$(grep -cF "<UserId>$domain_user</UserId>" <<<"$product")" 2
check "product: no placeholder left" equals "$(grep -cF 'DOMAIN\user' <<<"$product")" 0
check "product: quoted command" contains "$product" \
  "<Command>\"${program_dir_win}quorvane.exe\"</Command>"
check "companion: author" contains "$companion" "<Author>$domain_user</Author>"
check "companion: principal's user id" contains "$companion" "<UserId>$domain_user</UserId>"
check "companion: no placeholder left" equals "$(grep -cF 'DOMAIN\user' <<<"$companion")" 0
check "companion: quoted command" contains "$companion" \
  "<Command>\"${program_dir_win}tvk.exe\"</Command>"
check "readable layout: tab indentation, CR LF" \
  bash -c "iconv -f UTF-16 -t UTF-8 '$program_dir/synctask.xml' | grep -qP '^\t<RegistrationInfo>\r$'"

case_name="Autostart 0"
reset_state
"${QV_WINE[@]}" reg add 'HKCU\Software\Morvek\Quorvane' /v Autostart /t REG_DWORD /d 0 /f >/dev/null 2>&1
run_helper /create
check "exit code 0" equals "$exit_code" 0
check "synctask.xml untouched" cmp -s "$samples/synctask.xml" "$program_dir/synctask.xml"
check "tvk.xml rewritten" bash -c "! cmp -s '$samples/tvk.xml' '$program_dir/tvk.xml'"
check "only TVK registered" equals "$(ls "$tasks_dir")" TVK
check "one launch" same_lines "$(launches)" \
  "$(launch_of "/create /xml \"${program_dir_win}tvk.xml\" /tn TVK")"
check "Autostart stays 0" equals "$(autostart)" 0x0

case_name="missing template"
reset_state
rm "$program_dir/synctask.xml"
run_helper /create
check "exit code 1" equals "$exit_code" 1
boxes=$(message_boxes)
check "one task-modal error box" equals "$(grep -c . <<<"$boxes")" 1
check "flags MB_TASKMODAL | MB_ICONERROR" contains "$boxes" ",00002010)"
check "it names the error and the module" contains "$boxes" \
  'L"Exception EFOpenError in module taskhelper.exe at '
check "it names the file" contains "$boxes" "synctask.xml"
check "nothing launched" equals "$(launches)" ""
check "the companion half did not run" cmp -s "$samples/tvk.xml" "$program_dir/tvk.xml"
check "no task registered" equals "$(ls "$tasks_dir")" ""

case_name="session without a user name"
# Wine takes the session's user from USER: empty, it answers the query with an empty name, as
# Windows does for session 0 where services run.
reset_state
USER="" LOGNAME="" run_helper /create
check "exit code 0" equals "$exit_code" 0
check "only the user name was asked for" \
  equals "$(grep -ac 'Call wtsapi32.WTSQuerySessionInformationW(' "$trace")" 1
check "no error box" equals "$(message_boxes)" ""
check "nothing launched" equals "$(launches)" ""
check "no settings key created" settings_key_absent
check "the templates are untouched" bash -c \
  "cmp -s '$samples/synctask.xml' '$program_dir/synctask.xml' && cmp -s '$samples/tvk.xml' '$program_dir/tvk.xml'"
check "no task registered" equals "$(ls "$tasks_dir")" ""

case_name="user the template's encoding cannot hold"
reset_state
as_utf8 "$samples/synctask.xml" | sed 's/encoding="UTF-16"/encoding="windows-1252"/; s/$/\r/' |
  iconv -f UTF-8 -t WINDOWS-1252 >"$program_dir/synctask.xml"
cp "$program_dir/synctask.xml" "$work/synctask-1252.xml"
# Wine reads USER in the locale's character set.
LC_ALL=C.UTF-8 USER="Jürgen Иван" LOGNAME="Jürgen Иван" run_helper /create
check "exit code 1" equals "$exit_code" 1
boxes=$(message_boxes)
check "one task-modal error box" equals "$(grep -c . <<<"$boxes")" 1
check "it names the error" contains "$boxes" 'L"Exception ETemplateError in module taskhelper.exe at '
check "it names the file and the substitution" contains "$boxes" \
  "$(traced "The task template \"${program_dir_win}synctask.xml\" cannot be saved in its own encoding: default char used for codepage substitution")"
check "synctask.xml is byte for byte as it was" cmp -s "$work/synctask-1252.xml" "$program_dir/synctask.xml"
check "nothing launched" equals "$(launches)" ""
check "Autostart is not written" equals "$(autostart)" absent
check "the companion half did not run" cmp -s "$samples/tvk.xml" "$program_dir/tvk.xml"
check "no task registered" equals "$(ls "$tasks_dir")" ""

echo "taskhelper under Wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

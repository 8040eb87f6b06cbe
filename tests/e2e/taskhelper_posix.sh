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

# reported CLASS MESSAGE: whether the last run's standard error is the last-chance report of an
# error of class CLASS with MESSAGE, and nothing else.
reported() {
  [ "$stderr_text" = "Exception $1 in module taskhelper.
$2" ]
}

# expect_companion_template_refused REASON: the last run registered the product's task, then
# refused tvk.xml before it touched it (it still equals before.xml) and reported the file and REASON.
expect_companion_template_refused() {
  check "exit code 1" [ "$status" -eq 1 ]
  check "the report names the file and the reason" \
    reported ETemplateError "The task template \"$program_dir/tvk.xml\" $1"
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
check_traced "Autostart written after the old task's deletion, before the registration, and a sleep of 1000 ms before the run" \
  [ "$(trace_events | cut -f2 | cut -d' ' -f1-3)" = "start schtasks.exe /delete
settings written
start schtasks.exe /create
sleep 1000
start schtasks.exe /run
start schtasks.exe /create" ]
# How much longer than the sleep the start of the run takes depends on the machine's load.
wait=$(seconds_between "start schtasks.exe /create" "start schtasks.exe /run")
check_traced "the run starts no sooner than 1000 ms after the registration (took ${wait:-?} s)" \
  awk -v s="${wait:-0}" 'BEGIN { exit !(s >= 1.0) }'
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
    reported ERegistryException "Invalid data type for 'Autostart'"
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
check "the report names the file, the line once and the first message" reported ETemplateError \
  "The task template \"$program_dir/synctask.xml\" cannot be read as written (line 47): \"&\" that begins no reference in text"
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

  echo "== a double quote or a tab in the user name stays inside the task name's one argument"
  new_sandbox
  SUDO_USER=$'q"x\ty' run_helper /create
  check "exit code 0" [ "$status" -eq 0 ]
  check_order "the task tool is given the whole name" \
    "schtasks.exe /delete /tn Quorvane /f
schtasks.exe /create /xml \"$program_dir/synctask.xml\" /tn Quorvane-q\"x	y
schtasks.exe /run /tn Quorvane-q\"x	y
schtasks.exe /create /xml \"$program_dir/tvk.xml\" /tn TVK" "$(task_calls 4)"
  check "the template names the user" \
    grep -qF "<Author>$domain\\q&quot;x	y</Author>" <(utf8_of "$program_dir/synctask.xml")

  echo "== a user name a template cannot hold is refused before anything is done"
  for name in $'a\x01b' $'J\xfcrgen'; do
    case $name in
      a*) shown="a<U+0001>b" char=U+0001 ;;  # a control character
      *) shown="J<U+DCFC>rgen" char=U+DCFC ;;  # Latin-1, no UTF-8
    esac
    new_sandbox
    SUDO_USER=$name run_untraced /create
    check "$shown: exit code 1" [ "$status" -eq 1 ]
    check "$shown: the report names the user and the character" reported ETemplateError \
      "The user \"$domain\\$shown\" cannot be written into a task template: it holds $char, a character a template cannot hold"
    check "$shown: nothing launched" [ -z "$(task_calls 0)" ]
    check "$shown: templates untouched" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"
  done

  echo "== a settings key of another owner keeps its owner and mode"
  new_sandbox
  mkdir -p "$(dirname "$settings_file")"
  printf '"Other"=dword:00000007\n' >"$settings_file"
  chown 65534:65534 "$settings_file"
  chmod 644 "$settings_file"
  run_untraced /create
  check "exit code 0" [ "$status" -eq 0 ]
  check "Autostart written" grep -qx '"Autostart"=dword:00000001' "$settings_file"
  check "owner and mode kept" [ "$(stat -c '%u:%g %a' "$settings_file")" = "65534:65534 644" ]

  if command -v setpriv >/dev/null 2>&1; then
    # as_nobody COMMAND...: runs COMMAND as an unprivileged user.
    as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    echo "== run unprivileged, a template the process may not write is not replaced"
    for kind in "root's 0644" "its own 0444"; do
      new_sandbox
      # The program folder, the store and the tool's log are the unprivileged user's to write.
      chmod 755 "$sandbox" "$sandbox/Program Files"
      chmod 777 "$program_dir" "$system_dir" "$sandbox/config"
      if [ "$kind" = "its own 0444" ]; then
        chown 65534:65534 "$program_dir/synctask.xml"
        chmod 444 "$program_dir/synctask.xml"
      fi
      before=$(stat -c '%u %a' "$program_dir/synctask.xml")
      run_in_sandbox as_nobody "$program_dir/taskhelper" /create
      check "$kind: exit code 1" [ "$status" -eq 1 ]
      check "$kind: the report says why" reported ETemplateError \
        "The task template \"$program_dir/synctask.xml\" cannot be saved: this process may not write it"
      check "$kind: synctask.xml keeps its owner and mode" \
        [ "$(stat -c '%u %a' "$program_dir/synctask.xml")" = "$before" ]
      check "$kind: ... and its bytes" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"
      check "$kind: nothing left beside it" [ -z "$(find "$program_dir" -name '*.~*')" ]
      check "$kind: nothing launched" [ -z "$(task_calls 0)" ]
    done
  else
    echo "skipped: no setpriv here to run the helper unprivileged"
  fi
fi

echo "== a template that is no regular file is refused at once"
for kind in FIFO "link to /dev/zero"; do
  new_sandbox
  rm "$program_dir/synctask.xml"
  if [ "$kind" = FIFO ]; then
    mkfifo "$program_dir/synctask.xml"
  else
    ln -s /dev/zero "$program_dir/synctask.xml"
  fi
  run_in_sandbox timeout 20 "$program_dir/taskhelper" /create
  check "$kind: exit code 1" [ "$status" -eq 1 ]
  check "$kind: the report says why" reported EFOpenError \
    "Cannot open file \"$program_dir/synctask.xml\". It is not a regular file"
  check "$kind: nothing launched" [ -z "$(task_calls 0)" ]
  check "$kind: tvk.xml untouched" cmp -s "$program_dir/tvk.xml" "$samples/tvk.xml"
done

echo "== a template with another name (a hard link) is not split from it"
new_sandbox
ln "$program_dir/synctask.xml" "$sandbox/other-name.xml"
run_untraced /create
check "exit code 1" [ "$status" -eq 1 ]
check "the report says why" reported ETemplateError \
  "The task template \"$program_dir/synctask.xml\" cannot be saved: it has other names (hard links), which would keep the old content"
check "both names still hold the template" \
  [ "$(stat -c %h "$program_dir/synctask.xml")" = 2 ]
check "... unchanged" cmp -s "$sandbox/other-name.xml" "$samples/synctask.xml"
check "nothing launched" [ -z "$(task_calls 0)" ]

echo "== a double quote in the program folder stays inside the template's one argument"
new_sandbox 'Quo"rvane'
run_helper /create
check "exit code 0" [ "$status" -eq 0 ]
check_order "the task tool is given the whole paths" \
  "schtasks.exe /delete /tn Quorvane /f
schtasks.exe /create /xml \"$program_dir/synctask.xml\" /tn Quorvane-$task_user
schtasks.exe /run /tn Quorvane-$task_user
schtasks.exe /create /xml \"$program_dir/tvk.xml\" /tn TVK" "$(task_calls 4)"

echo "== an opt-out in a UTF-16 settings file, blanks around its =, is honoured and kept"
new_sandbox
mkdir -p "$(dirname "$settings_file")"
printf '; set by hand\r\n"Autostart" = dword:00000000\r\n' | iconv -f UTF-8 -t UTF-16LE |
  { printf '\xff\xfe'; cat; } >"$settings_file"
cp "$settings_file" "$sandbox/settings-before"
run_helper /create
check "exit code 0" [ "$status" -eq 0 ]
check "only the companion is registered" \
  [ "$(task_calls 1)" = "schtasks.exe /create /xml \"$program_dir/tvk.xml\" /tn TVK" ]
check "synctask.xml untouched" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"
check "the settings file stays as it was" cmp -s "$settings_file" "$sandbox/settings-before"

echo "== a link planted in the settings store is not followed"
new_sandbox
mkdir -p "$(dirname "$settings_file")"
printf 'secret\n' >"$sandbox/victim"
chmod 600 "$sandbox/victim"
ln -s "$sandbox/victim" "$settings_file.tmp"
run_helper /create
check "at the old temporary name: exit code 0" [ "$status" -eq 0 ]
check "... Autostart is written into the store" grep -qx '"Autostart"=dword:00000001' "$settings_file"
check "... the file the link points at is untouched" \
  [ "$(cat "$sandbox/victim") $(stat -c %a "$sandbox/victim")" = "secret 600" ]
new_sandbox
mkdir -p "$(dirname "$settings_file")"
printf 'secret\n' >"$sandbox/victim"
chmod 600 "$sandbox/victim"
ln -s "$sandbox/victim" "$settings_file"
run_untraced /create
check "at the key itself: the write is refused" \
  reported ERegistryException "Failed to set data for 'Autostart'"
check "... the file the link points at is untouched" \
  [ "$(cat "$sandbox/victim") $(stat -c %a "$sandbox/victim")" = "secret 600" ]
check "... the product's task is not registered" \
  [ "$(task_calls 1)" = "schtasks.exe /delete /tn Quorvane /f" ]

if [ -n "$tracing" ]; then
  # under_strace STRACE_ARGS... -- ARGS...: runs the helper with ARGS under strace, which injects
  # the faults STRACE_ARGS name.
  under_strace() {
    local args=()
    while [ "$1" != -- ]; do
      args+=("$1")
      shift
    done
    shift
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run_in_sandbox \
      strace -f -qq -o "$sandbox/injected" "${args[@]}" "$program_dir/taskhelper" "$@"
  }

  echo "== a settings store that cannot be read is neither taken for empty nor rewritten"
  for command in /delete /create; do
    new_sandbox
    mkdir -p "$(dirname "$settings_file")"
    printf '; kept\n"Autostart"=dword:00000000\n' >"$settings_file"
    cp "$settings_file" "$sandbox/settings-before"
    under_strace -P "$settings_file" -e trace=read -e inject=read:error=EIO -- "$command"
    check "$command: the settings file stays as it was" cmp -s "$settings_file" "$sandbox/settings-before"
    if [ "$command" = /delete ]; then
      check "/delete: exit code 0" [ "$status" -eq 0 ]
      check "/delete: the task is removed" \
        [ "$(task_calls 1)" = "schtasks.exe /delete /tn Quorvane-$task_user /f" ]
    else
      check "/create: the write is refused" \
        reported ERegistryException "Failed to set data for 'Autostart'"
      check "/create: the product's task is not registered" \
        [ "$(task_calls 1)" = "schtasks.exe /delete /tn Quorvane /f" ]
    fi
  done

  echo "== a template that cannot be read says what failed"
  new_sandbox
  under_strace -P "$program_dir/synctask.xml" -e trace=read -e inject=read:error=EIO -- /create
  check "exit code 1" [ "$status" -eq 1 ]
  check "the report names the file and the failure" reported EReadError \
    "Cannot read file \"$program_dir/synctask.xml\". Input/output error"
  check "nothing launched" [ -z "$(task_calls 0)" ]
  check "synctask.xml untouched" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"

  echo "== what a run killed during a save left beside a template goes with the next run"
  new_sandbox
  under_strace -e trace=fsync -e inject=fsync:signal=SIGKILL:when=1 -- /create
  check "the killed run left its new file" [ -n "$(find "$program_dir" -name 'synctask.xml.~*')" ]
  check "... and the template as it was" cmp -s "$program_dir/synctask.xml" "$samples/synctask.xml"
  run_untraced /create
  check "the next run succeeds" [ "$status" -eq 0 ]
  check "... and removes what was left" [ -z "$(find "$program_dir" -name '*.~*')" ]
else
  echo "skipped: failed reads and a run killed during a save (no strace here)"
fi

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]

# Shared pieces of the helper's end-to-end scripts: a sandbox with the helper, its templates, a
# settings store and the stand-in task tool, and checks that count failures.
failures=0
checks=0

check() {  # check DESCRIPTION COMMAND...
  local what="$1"
  shift
  checks=$((checks + 1))
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# new_sandbox: a fresh folder laid out like an installation, with a blank in the program path.
new_sandbox() {
  sandbox=$(mktemp -d "${TMPDIR:-/tmp}/taskhelper-e2e.XXXXXX")
  program_dir="$sandbox/Program Files/Quorvane"
  system_dir="$sandbox/system32"
  mkdir -p "$program_dir" "$system_dir" "$sandbox/config"
  cp "$helper" "$program_dir/taskhelper"
  cp "$samples/synctask.xml" "$samples/tvk.xml" "$program_dir/"
  cp "$stand_in" "$system_dir/schtasks.exe"
  export TASKHELPER_SYSTEM_DIR="$system_dir"
  export XDG_CONFIG_HOME="$sandbox/config"
  settings_file="$sandbox/config/taskhelper/Software/Morvek/Quorvane.key"
}

# run_helper ARGS...: runs the helper in the sandbox; sets status, stdout_text, stderr_text.
run_helper() {
  set +e
  "$program_dir/taskhelper" "$@" >"$sandbox/stdout" 2>"$sandbox/stderr"
  status=$?
  set -e
  stdout_text=$(cat "$sandbox/stdout")
  stderr_text=$(cat "$sandbox/stderr")
}

# task_calls EXPECTED_COUNT: the task-tool calls in the order they were started, once that many
# have been logged (the helper does not wait for them) or after five seconds.
task_calls() {
  local expected="$1" log="$system_dir/schtasks.log" tries=0
  while [ "$tries" -lt 50 ]; do
    local have=0
    [ -f "$log" ] && have=$(wc -l <"$log")
    [ "$have" -ge "$expected" ] && break
    sleep 0.1
    tries=$((tries + 1))
  done
  [ "$expected" -eq 0 ] && sleep 0.3
  [ -f "$log" ] && sort -n "$log" | cut -f2-
  return 0
}

# utf8_of FILE: the text of a UTF-16LE file with its mark, as UTF-8 with LF line ends.
utf8_of() { tail -c +3 "$1" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r'; }

starts_with_ff_fe() { [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = "fffe" ]; }

differs() { ! cmp -s "$1" "$2"; }

# Shared pieces of the helper's end-to-end scripts: a sandbox with the helper, its templates, a
# settings store and the stand-in task tool, and checks that count failures.
failures=0
checks=0
sandboxes=()  # every sandbox made, for the caller to remove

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

# new_sandbox [FOLDER]: a fresh folder laid out like an installation, with a blank in the program
# path; the program lies in "Program Files/FOLDER" (default Quorvane).
new_sandbox() {
  sandbox=$(mktemp -d "${TMPDIR:-/tmp}/taskhelper-e2e.XXXXXX")
  sandboxes+=("$sandbox")
  program_dir="$sandbox/Program Files/${1:-Quorvane}"
  system_dir="$sandbox/system32"
  mkdir -p "$program_dir" "$system_dir" "$sandbox/config"
  cp "$helper" "$program_dir/taskhelper"
  cp "$samples/synctask.xml" "$samples/tvk.xml" "$program_dir/"
  cp "$stand_in" "$system_dir/schtasks.exe"
  export TASKHELPER_SYSTEM_DIR="$system_dir"
  export XDG_CONFIG_HOME="$sandbox/config"
  settings_file="$sandbox/config/taskhelper/Software/Morvek/Quorvane.key"
}

# Whether the helper's system calls can be traced here: then the order in which it started the
# task tool, wrote its settings and slept is known exactly, whatever order the calls ran in.
probe_trace=$(mktemp "${TMPDIR:-/tmp}/taskhelper-e2e-probe.XXXXXX")
if command -v strace >/dev/null 2>&1 && strace -f -o "$probe_trace" true >/dev/null 2>&1; then
  tracing=1
else
  tracing=""
fi
rm -f "$probe_trace"

# run_helper ARGS...: runs the helper in the sandbox, under a system-call trace when one can be
# taken (see trace_events); sets status, stdout_text, stderr_text. LeakSanitizer cannot work under
# a tracer, so a sanitizer build checks leaks only in the runs of run_untraced.
run_helper() {
  if [ -n "$tracing" ]; then
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" run_in_sandbox \
      strace -f -qq -ttt -s 65535 -e trace=execve,rename,renameat,renameat2,nanosleep,clock_nanosleep \
      -e signal=none -o "$sandbox/trace" "$program_dir/taskhelper" "$@"
  else
    run_untraced "$@"
  fi
}

# run_untraced ARGS...: as run_helper, without a trace.
run_untraced() { run_in_sandbox "$program_dir/taskhelper" "$@"; }

run_in_sandbox() {
  rm -f "$sandbox/trace"
  set +e
  "$@" >"$sandbox/stdout" 2>"$sandbox/stderr"
  status=$?
  set -e
  stdout_text=$(cat "$sandbox/stdout")
  stderr_text=$(cat "$sandbox/stderr")
}

# trace_events: what the last traced run did, in order, one "<seconds>\t<event>" a line:
# "start <call>" when it started the task tool (the call written as the stand-in logs it),
# "settings written" when it renamed a new settings file into place and "sleep <ms>" when the
# helper itself slept. The tool is started with
# vfork semantics, so its execve is traced before the helper does anything further. A call that
# another process interrupted in the trace ("... <unfinished ...>", later "<... resumed>") counts
# where it began; its arguments are all on its first line.
trace_events() {
  [ -f "$sandbox/trace" ] || return 0
  LC_ALL=C TOOL="$system_dir/schtasks.exe" SETTINGS="${settings_file##*/}" awk '
    function argument(   text, c, i) {  # the next quoted argument of rest, unescaped
      text = ""
      for (i = 2; (c = substr(rest, i, 1)) != "\"" && c != ""; i++) {
        if (c == "\\") {
          c = substr(rest, ++i, 1)
          if (c ~ /[0-7]/) { c = sprintf("%c", substr(rest, i, 1) * 64 + substr(rest, i + 1, 1) * 8 + substr(rest, i + 2, 1)); i += 2 }
          else if (c == "t") c = "\t"
          else if (c == "n") c = "\n"
        }
        text = text c
      }
      rest = substr(rest, i + 1)
      sub(/^, /, "", rest)
      return text
    }
    NR == 1 { helper = $1 }  # the process traced first
    {
      time = $2
      rest = substr($0, index($0, $3))
      start = "execve(\"" ENVIRON["TOOL"] "\", ["
      if (index(rest, start) == 1) {
        rest = substr(rest, length(start) + 1)
        argument()  # the program itself
        call = "schtasks.exe"
        while (substr(rest, 1, 1) == "\"") {
          arg = argument()
          call = call " " (arg ~ / / || arg == "" ? "\"" arg "\"" : arg)
        }
        print time "\tstart " call
      } else if (rest ~ /^rename(at2?)?\(/ && index(rest, "\"" ENVIRON["SETTINGS"] "\"") > 0) {
        # Only the rename that puts a new file in place names the settings file itself.
        print time "\tsettings written"
      } else if ($1 == helper && match(rest, /^(clock_)?nanosleep\(.*tv_sec=[0-9]+, tv_nsec=[0-9]+/)) {
        match(rest, /tv_sec=[0-9]+/)
        seconds = substr(rest, RSTART + 7, RLENGTH - 7)
        match(rest, /tv_nsec=[0-9]+/)
        print time "\tsleep " (seconds * 1000 + int(substr(rest, RSTART + 8, RLENGTH - 8) / 1000000))
      }
    }' "$sandbox/trace"
}

# seconds_between FIRST SECOND: the time from the first event that starts with FIRST to the first
# event after it that starts with SECOND (see trace_events), in seconds.
seconds_between() {
  trace_events | awk -F '\t' -v first="$1" -v second="$2" '
    !from && index($2, first) == 1 { from = $1; next }
    from && index($2, second) == 1 { printf "%.3f\n", $1 - from; exit }'
}

# task_calls EXPECTED_COUNT: the task-tool calls, once that many have been logged (the helper does
# not wait for them) or after five seconds; in the order they were started when the run was
# traced, else in the order they logged, which may differ for calls started back to back.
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
  if [ -f "$sandbox/trace" ]; then
    trace_events | cut -f2- | sed -n 's/^start //p'
  elif [ -f "$log" ]; then
    cut -f2- "$log"
  fi
  return 0
}

# seen_by CALL_PREFIX: the "Autostart" line the first logged call starting with CALL_PREFIX found.
seen_by() { awk -F '\t' -v call="$1" 'index($2, call) == 1 { print $1; exit }' "$system_dir/schtasks.log"; }

# check_order DESCRIPTION EXPECTED ACTUAL: the calls in this order when the run was traced, else
# (the order of starting unknown) the same calls in any order.
check_order() {
  if [ -n "$tracing" ]; then
    check "$1" [ "$3" = "$2" ]
  else
    check "$1 (compared in any order: no system-call trace here)" \
      [ "$(sort <<<"$3")" = "$(sort <<<"$2")" ]
  fi
}

# check_traced DESCRIPTION COMMAND...: a check that needs the trace of the last run.
check_traced() {
  if [ -n "$tracing" ]; then
    check "$@"
  else
    echo "skipped: $1 (no system-call trace here)"
  fi
}

# utf8_of FILE: the text of a UTF-16LE file with its mark, as UTF-8 with LF line ends.
utf8_of() { tail -c +3 "$1" | iconv -f UTF-16LE -t UTF-8 | tr -d '\r'; }

# as_windows_1252 FILE: a shipped template declared and encoded as windows-1252, CR LF kept.
as_windows_1252() {
  utf8_of "$1" | sed 's/encoding="UTF-16"/encoding="windows-1252"/; s/$/\r/' |
    iconv -f UTF-8 -t WINDOWS-1252
}

starts_with_ff_fe() { [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' \n')" = "fffe" ]; }

differs() { ! cmp -s "$1" "$2"; }

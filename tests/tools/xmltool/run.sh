#!/bin/sh
# Runs xmltool over the fixtures beside this script and compares what it prints, on standard
# output and standard error, and its exit code with what is expected.
#   run.sh XMLTOOL
set -u
tool=$1
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../../data"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0

# check NAME EXPECTED_EXIT ARGS...: NAME.out and NAME.err hold the expected output (a missing
# file stands for nothing at all).
check() {
  name=$1
  expected_exit=$2
  shift 2
  "$tool" "$@" >"$tmp/out" 2>"$tmp/err"
  code=$?
  if [ "$code" -ne "$expected_exit" ]; then
    echo "$name: exit code $code, expected $expected_exit"
    failed=1
  fi
  for stream in out err; do
    expected="$here/$name.$stream"
    [ -f "$expected" ] || expected=/dev/null
    if ! diff -u "$expected" "$tmp/$stream"; then
      echo "$name: standard $stream differs"
      failed=1
    fi
  done
}

# usage_errors ARGS...: each ARGS, split into words, is a wrong command line (exit code 2).
usage_errors() {
  for args in "$@"; do
    # shellcheck disable=SC2086 # the words of args are the arguments
    "$tool" $args >/dev/null 2>&1
    code=$?
    if [ "$code" -ne 2 ]; then
      echo "usage error \"$args\": exit code $code, expected 2"
      failed=1
    fi
  done
}

# The task template in UTF-16 as the helper loads it, with the parser's notes.
check task 0 tree "$data/reading/task-utf16le.xml" --layout readable --messages
# Backslashes, quotes and control bytes in names and values; the default layout keeps blanks.
check escapes 0 tree "$here/escapes.xml"
# Structural repair, with every message on standard error; the document is cut short, so the
# load failed (exit code 3) and the failure is named with its line. The file is named as given.
cd "$here" || exit 1
check broken 3 tree broken.xml --fix --messages --layout compact
# format saves nothing of a failed load: not over the file, not on standard output.
cp "$here/broken.xml" "$tmp/broken.xml"
cd "$tmp" || exit 1
check broken-format 3 format broken.xml -o broken.xml
cmp -s "$here/broken.xml" broken.xml || { echo "broken-format: the file changed"; failed=1; }
check broken-format 3 format broken.xml

# Failures: a file that cannot be opened, and wrong command lines.
"$tool" tree "$tmp/missing.xml" >"$tmp/out" 2>"$tmp/err"
code=$?
lines=$(wc -l <"$tmp/err")
if [ "$code" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s "$tmp/out" ]; then
  echo "missing file: exit code $code and $lines lines on standard error, expected 1 and 1"
  failed=1
fi
usage_errors "" "tree" "tree a.xml b.xml" "tree --layout" "tree --layout wide a.xml" \
  "tree --bogus a.xml" "nosuchcommand"

# format: the task template saved readable in UTF-8, and saved as it was loaded.
check format-readable 0 format "$data/reading/task-utf16le.xml" --layout readable --eol lf \
  --indent "  " --encoding utf-8
"$tool" format "$data/reading/task-utf16le.xml" -o "$tmp/task.xml" >"$tmp/out" 2>"$tmp/err"
code=$?
if [ "$code" -ne 0 ] || [ -s "$tmp/out" ] || [ -s "$tmp/err" ] ||
  ! cmp -s "$data/reading/task-utf16le.xml" "$tmp/task.xml"; then
  echo "format -o: exit code $code, or the file differs from its source"
  failed=1
fi
# Without options an LF file comes back as it was, each empty element in its own form.
printf '<a x="1">\n  <e></e>\n  <f/>\n</a>\n' >"$tmp/forms.xml"
if ! "$tool" format "$tmp/forms.xml" --eol lf | cmp -s - "$tmp/forms.xml"; then
  echo "format: an LF file with both forms of empty element did not come back unchanged"
  failed=1
fi
# An encoding that cannot be read is a failed load (exit code 3): the target stays as it was.
printf '\377\376\000\000<\000\000\000a\000\000\000/\000\000\000>\000\000\000' >"$tmp/utf32.xml"
echo keep >"$tmp/target.xml"
"$tool" format "$tmp/utf32.xml" -o "$tmp/target.xml" >"$tmp/out" 2>"$tmp/err"
code=$?
lines=$(wc -l <"$tmp/err")
if [ "$code" -ne 3 ] || [ "$lines" -ne 1 ] || [ "$(cat "$tmp/target.xml")" != keep ]; then
  echo "format of utf-32: exit code $code and $lines lines on standard error, expected 3 and 1"
  failed=1
fi
"$tool" format "$data/reading/task-utf16le.xml" -o "$tmp/no/such/dir/out.xml" >/dev/null 2>&1
code=$?
if [ "$code" -ne 1 ]; then
  echo "format to a missing folder: exit code $code, expected 1"
  failed=1
fi
usage_errors "format" "format a.xml b.xml" "format a.xml -o" "format a.xml --eol" \
  "format a.xml --eol crlf2" "format a.xml --encoding nosuchcharset" "format a.xml --bogus"

# get: one value through the typed accessors. value EXIT OUTPUT ARGS... runs "get values.xml
# ARGS" and compares the exit code and standard output (OUTPUT plus a line end; nothing for a
# failure, which must say why in one line on standard error).
values="$here/values.xml"
value() {
  expected_exit=$1
  expected=$2
  shift 2
  "$tool" get "$values" "$@" >"$tmp/out" 2>"$tmp/err"
  code=$?
  if [ "$expected_exit" -eq 0 ]; then
    printf '%s\n' "$expected" >"$tmp/expected"
  else
    : >"$tmp/expected"
  fi
  lines=$(wc -l <"$tmp/err")
  if [ "$code" -ne "$expected_exit" ] || ! cmp -s "$tmp/expected" "$tmp/out" ||
    { [ "$code" -eq 0 ] && [ "$lines" -ne 0 ]; } || { [ "$code" -ne 0 ] && [ "$lines" -ne 1 ]; }; then
    echo "get $*: exit code $code (expected $expected_exit), output \"$(cat "$tmp/out")\"" \
      "(expected \"$expected\"), $lines lines on standard error"
    failed=1
  fi
}
value 0 'one &
two' /values/text
value 0 "true" /values/flag --as bool
value 0 "true" /VALUES/FLAG --as bool
value 5 "" /values/word --as bool
value 0 "31" /values/mask --as int
value 5 "" /values/big --as int
value 0 "9223372036854775807" /values/big --as int64
value 0 "3.25" /values/ratio --as float
value 0 "3.25" ratio --as float
value 5 "" /values/comma --as float
value 0 "2010-01-02T03:04:05.678" /values/when --as datetime
value 5 "" /values/short --as base64
value 0 "12" /values/item --attr count --as int
value 0 "false" /values/item --attr ON --as bool
value 0 "x" /values/item
value 4 "" /values/item --attr size
value 4 "" /values/none
"$tool" get "$values" /values/blob --as base64 >"$tmp/out" 2>/dev/null
code=$?
if [ "$code" -ne 0 ] || [ "$(od -An -c "$tmp/out" | tr -d ' ')" != "Manis" ]; then
  echo "get --as base64: exit code $code, output $(od -An -c "$tmp/out")"
  failed=1
fi
# The shipped template, as a new user would try it.
"$tool" get "$data/reading/task-utf16le.xml" /Task --attr version --as float >"$tmp/out" 2>&1
if [ "$(cat "$tmp/out")" != "1.2" ]; then
  echo "get on the task template: \"$(cat "$tmp/out")\", expected 1.2"
  failed=1
fi
# A document cut short gives no value: the one printed could be wrong.
printf '<values><n>12</n><m>3' >"$tmp/cut.xml"
"$tool" get "$tmp/cut.xml" /values/n --as int >"$tmp/out" 2>/dev/null
code=$?
if [ "$code" -ne 3 ] || [ -s "$tmp/out" ]; then
  echo "get from a cut-off document: exit code $code, output \"$(cat "$tmp/out")\", expected 3 and none"
  failed=1
fi
"$tool" get "$tmp/missing.xml" /a >/dev/null 2>&1
code=$?
if [ "$code" -ne 1 ]; then
  echo "get of a missing file: exit code $code, expected 1"
  failed=1
fi
usage_errors "get" "get a.xml" "get a.xml /a b" "get a.xml /a --as text" "get a.xml /a --attr" \
  "get a.xml /a --bogus"

exit $failed

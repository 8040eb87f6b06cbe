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
# -o onto a named pipe writes into the pipe, which stays a pipe. (A reader that nobody writes
# to would wait for ever: it gives up after a while.)
mkfifo "$tmp/pipe"
timeout 20 cat "$tmp/pipe" >"$tmp/piped" &
reader=$!
"$tool" format "$tmp/forms.xml" --eol lf -o "$tmp/pipe"
code=$?
wait "$reader"
if [ "$code" -ne 0 ] || [ ! -p "$tmp/pipe" ] || ! cmp -s "$tmp/forms.xml" "$tmp/piped"; then
  echo "format -o PIPE: exit code $code, the pipe was replaced, or the reader got other text"
  failed=1
fi
# The output is written as it is made: 64 MiB of text (one long text in 64 elements) passes
# through a process allowed far less memory. The address sanitizer needs more address space
# than any such limit.
if ! ldd "$tool" 2>/dev/null | grep -q asan; then
  head -c 1048576 /dev/zero | tr '\000' x >"$tmp/long"
  { printf '<r>'; for _ in $(seq 64); do printf '<e>'; cat "$tmp/long"; printf '</e>'; done
    printf '</r>'; } >"$tmp/large.xml"
  size=$( (ulimit -v 40000 && "$tool" format "$tmp/large.xml") | wc -c)
  if [ "$size" -ne "$(wc -c <"$tmp/large.xml")" ]; then
    echo "format of 64 MiB under a 40 MB limit: $size bytes on standard output"
    failed=1
  fi
  rm -f "$tmp/long" "$tmp/large.xml"
fi

# canon: the declaration goes and entity references of the document type are expanded; the
# report of the canonicalization comes with --messages.
cd "$here" || exit 1
check canon 0 canon canon.xml --messages
cp "$here/canon-loop.xml" "$tmp/loop.xml"
cd "$tmp" || exit 1
# Entities that expand without end: stopped, and nothing written, not over the file either.
check canon-loop 1 canon loop.xml -o loop.xml
cmp -s "$here/canon-loop.xml" loop.xml || { echo "canon-loop: the file changed"; failed=1; }
check broken-canon 3 canon broken.xml
# UTF-16 needs no declaration; windows-1252 keeps one, or it would read back as UTF-8.
"$tool" canon "$here/canon.xml" --encoding utf-16 -o "$tmp/canon16.xml"
"$tool" get "$tmp/canon16.xml" /note/v >"$tmp/out" 2>&1
# The mark, then "<!" of the document type: no declaration.
if [ "$(od -An -tx1 -N6 "$tmp/canon16.xml" | tr -d ' ')" != "fffe3c002100" ] ||
  [ "$(cat "$tmp/out")" != "1.2" ]; then
  echo "canon --encoding utf-16: not a UTF-16 text without declaration reading back 1.2"
  failed=1
fi
"$tool" canon "$here/canon.xml" --encoding windows-1252 -o "$tmp/canon1252.xml"
"$tool" get "$tmp/canon1252.xml" /note/e >"$tmp/out" 2>&1
if [ "$(head -c 30 "$tmp/canon1252.xml")" != '<?xml version="1.0" encoding="' ] ||
  [ "$(cat "$tmp/out")" != "$(printf 'caf\303\251')" ]; then
  echo "canon --encoding windows-1252: no declaration, or the text read back as \"$(cat "$tmp/out")\""
  failed=1
fi
usage_errors "canon" "canon a.xml b.xml" "canon a.xml -o" "canon a.xml --encoding" \
  "canon a.xml --encoding nosuchcharset" "canon a.xml --layout compact"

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

# binary: the binary form of the task template reads as the text does, in tree and format.
task="$data/reading/task-utf16le.xml"
"$tool" binary "$task" -o "$tmp/task.bxm" >"$tmp/out" 2>"$tmp/err"
code=$?
if [ "$code" -ne 0 ] || [ -s "$tmp/out" ] || [ -s "$tmp/err" ] ||
  [ "$(head -c 4 "$tmp/task.bxm")" != '$BXM' ]; then
  echo "binary -o: exit code $code, output, or no binary form written"
  failed=1
fi
"$tool" binary "$task" | cmp -s - "$tmp/task.bxm" ||
  { echo "binary: standard output differs from the file -o writes"; failed=1; }
"$tool" tree "$task" | tail -n +2 >"$tmp/text.tree"
"$tool" tree "$tmp/task.bxm" | tail -n +2 >"$tmp/binary.tree"
cmp -s "$tmp/text.tree" "$tmp/binary.tree" ||
  { echo "tree: the binary form gives other nodes than the text"; failed=1; }
"$tool" tree "$tmp/task.bxm" | head -n 1 | grep -q '^encoding=utf-16 codepage=1200 ' ||
  { echo "tree: the binary form does not take its encoding from the declaration"; failed=1; }
"$tool" format "$tmp/task.bxm" -o "$tmp/back.xml" && cmp -s "$task" "$tmp/back.xml" ||
  { echo "format: the binary form does not give back the text it was made of"; failed=1; }
# A cut binary form is reported, and what was read is shown; it is not made into a new form.
head -c 200 "$tmp/task.bxm" >"$tmp/cut.bxm"
"$tool" tree "$tmp/cut.bxm" --messages >"$tmp/out" 2>"$tmp/err"
code=$?
if [ "$code" -ne 3 ] || ! grep -q '^fail: binary xml stream ends early$' "$tmp/err" ||
  ! grep -q '^Element "Task"' "$tmp/out"; then
  echo "tree of a cut binary form: exit code $code (expected 3), no message, or no tree"
  failed=1
fi
"$tool" binary "$tmp/cut.bxm" -o "$tmp/cut2.bxm" >/dev/null 2>&1
code=$?
if [ "$code" -ne 3 ] || [ -e "$tmp/cut2.bxm" ]; then
  echo "binary of a cut binary form: exit code $code, expected 3 and no output file"
  failed=1
fi
"$tool" binary "$tmp/missing.xml" -o "$tmp/x.bxm" >/dev/null 2>&1
code=$?
if [ "$code" -ne 1 ] || [ -e "$tmp/x.bxm" ]; then
  echo "binary of a missing file: exit code $code, expected 1 and no output file"
  failed=1
fi
usage_errors "binary" "binary a.xml b.xml" "binary a.xml -o" "binary a.xml --layout" \
  "binary a.xml --bogus"

exit $failed

#!/usr/bin/env bash
# The main job: builds the task helper and runs it in a fresh sandbox folder (the helper and copies
# of its templates side by side in a program folder, a sandbox settings store, and a stand-in
# schtasks.exe that logs its arguments), then shows what it did.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
qv_require_packages cmake ninja-build g++ libgtest-dev

cmake --preset native >/dev/null
cmake --build --preset native --target taskhelper >/dev/null

helper=$PWD/build/native/taskhelper samples=$PWD/samples stand_in=$PWD/tests/e2e/stand-in-schtasks.sh
source tests/e2e/lib.sh
new_sandbox
trap 'rm -rf "$sandbox"' EXIT

show() { printf '\n\033[1m%s\033[0m\n' "$*"; }

show "\$ taskhelper /create      (program folder: $program_dir)"
run_helper /create
echo "exit code $status"
show "task-tool calls, in the order they were started:"
task_calls 4
show "settings store ($settings_file):"
cat "$settings_file"
for f in synctask tvk; do
  show "$f.xml as rewritten (UTF-16LE with FF FE, shown as UTF-8):"
  utf8_of "$program_dir/$f.xml" | grep -E 'xml version|Author|UserId|Command' || true
done

rm -f "$system_dir/schtasks.log"
show "\$ taskhelper /delete"
run_helper /delete
task_calls 1
rm -f "$system_dir/schtasks.log"
show "\$ taskhelper /uninstall"
run_helper /uninstall
task_calls 2

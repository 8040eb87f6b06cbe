#!/usr/bin/env bash
# The main job: builds the task helper and shows it at work in a sandbox folder.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f driver/CMakeLists.txt ] && [ ! -f cmake/TaskHelper.cmake ]; then
  echo "The task helper is not part of this build yet; only the XML library is." >&2
  echo "Run ./scripts/test.sh to build the library and run its tests." >&2
  exit 1
fi

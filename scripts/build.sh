#!/usr/bin/env bash
# Configures and builds one preset: native (default), windows, fuzz, debug, native-tsan or
# native-asan. Further arguments name the targets to build (default: the preset's own).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/utf8-locale.sh
source scripts/runtime-folder.sh
preset="${1:-native}"
shift || true
jobs="${JOBS:-$(nproc)}"
cmake --preset "$preset" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" -j "$jobs" --target "$@"
else
  cmake --build --preset "$preset" -j "$jobs"
fi

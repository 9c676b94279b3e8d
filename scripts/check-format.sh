#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format says (clang-format-14):
# names the lines that are not and exits 1. With --fix, formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
sources() {
  find hal cli ui bench fuzz -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' \) -print0
}
if [ "${1:-}" = "--fix" ]; then
  sources | xargs -0 -n 16 -P "$(nproc)" clang-format-14 -i --style=file
  exit 0
fi
if ! sources | xargs -0 -n 16 -P "$(nproc)" clang-format-14 --style=file --dry-run --Werror; then
  echo "C++ sources not laid out as .clang-format says: scripts/check-format.sh --fix formats them" >&2
  exit 1
fi

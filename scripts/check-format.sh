#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format says (clang-format-14):
# prints the files that are not and exits 1. With --fix, formats them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
[ "${1:-}" = "--fix" ] && fix=1
status=0
while IFS= read -r -d '' file; do
  if [ $fix = 1 ]; then
    clang-format-14 -i --style=file "$file"
  elif ! clang-format-14 --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (scripts/check-format.sh --fix)"
    status=1
  fi
done < <(find hal cli ui bench fuzz -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' \) -print0 | sort -z)
exit $status

#!/usr/bin/env bash
# Installs what is missing, builds the two native programs (not the tests) and runs the main job
# on this machine: the desktop program when a display is available, otherwise the machine
# identification. When this computer's firmware table cannot be read (containers, some virtual
# machines), the identification runs again on the sample machine bundled with the tests, and
# says so.
# Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/utf8-locale.sh
scripts/setup.sh
scripts/build.sh native velarin velarin-ui

ui=build/native/ui/app/shell/velarin-ui
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$ui" ]; then
  exec "$ui" "$@"
fi

cli=build/native/cli/velarin
sample=testdata/machines/thinkpad-x260
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
if "$cli" detect --profiles profiles "$@" 2>"$errors"; then
  exit 0
else
  status=$?
fi
if grep -q "table RSMB" "$errors"; then
  echo "This computer's firmware table cannot be read ($(sed 's/^erreur : //' "$errors" | head -n 1)); the sample machine $sample follows." >&2
  # Not exec: the file of errors above is removed on the way out.
  VELARIN_SYSFS_ROOT="$sample" "$cli" detect --profiles profiles "$@" && exit 0 || exit $?
fi
cat "$errors" >&2
exit "$status"

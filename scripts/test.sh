#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test: native, Windows under
# Wine, then each fuzz harness for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="${JOBS:-$(nproc)}"

scripts/build.sh native
scripts/build.sh windows

# A fresh Wine prefix for this run; created once here so the tests do not race to create it.
# The server stays up for the whole run, so Wine's own services start here, once, and never
# inherit a test's output pipes (which would keep CTest waiting for them to close).
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/velarin-wine.XXXXXX")"
export WINEPREFIX
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
WINEARCH=win64 wineserver -p >/dev/null 2>&1 || true
WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64 DISPLAY= wineboot -i >/dev/null 2>&1 || true

status=0
ctest --preset native -j "$jobs" || status=1
ctest --preset windows -j "$jobs" || status=1

if [ -x scripts/fuzz.sh ] && [ "${VELARIN_SKIP_FUZZ:-}" != 1 ]; then
  scripts/fuzz.sh || status=1
fi
exit $status

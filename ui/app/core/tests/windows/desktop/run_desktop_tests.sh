#!/usr/bin/env bash
# Runs a Windows test program that makes top-level windows, in a Wine prefix of its own whose
# window driver is Wine's null driver: windows exist and behave, with no display needed.
#   run_desktop_tests.sh WINE_RUN TEST_EXE
set -euo pipefail
wine_run="$1" test_exe="$2"
# The prefix is made in the UTF-8 locale the programs then run in (paths with accents).
source "$(dirname "$wine_run")/utf8-locale.sh"

WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/velarin-desktop-test.XXXXXX")"
export WINEPREFIX WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

DISPLAY= wineboot -i >/dev/null 2>&1 || true
wineserver -w
# The desktop of the next session starts with this driver.
DISPLAY= wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
"$wine_run" "$test_exe"

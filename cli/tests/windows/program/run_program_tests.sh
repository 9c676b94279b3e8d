#!/usr/bin/env bash
# Runs the tests of the built velarin.exe in a Wine prefix of their own: the service they install
# must not meet other tests' pipes, and powershell.exe there is the tests' stand-in.
#   run_program_tests.sh WINE_RUN TEST_EXE FAKE_POWERSHELL_EXE
set -euo pipefail
wine_run="$1" test_exe="$2" fake="$3"
# The prefix is made in the UTF-8 locale the programs then run in (paths with accents).
source "$(dirname "$wine_run")/utf8-locale.sh"

WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/velarin-service-test.XXXXXX")"
export WINEPREFIX
export WINEDEBUG=-all WINEARCH=win64
# The stand-in replaces Wine's own powershell.exe; services inherit this from services.exe.
export WINEDLLOVERRIDES="mscoree,mshtml=;powershell.exe=n"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

DISPLAY= wineboot -i >/dev/null 2>&1 || true
# Let the prefix's first session end: a program started while Wine is still stopping the
# services of wineboot sees its service manager go away under it.
wineserver -w
cp "$fake" "$WINEPREFIX/drive_c/windows/system32/WindowsPowerShell/v1.0/powershell.exe"
"$wine_run" "$test_exe"

#!/usr/bin/env bash
# Runs a Windows test program that makes top-level windows, in a Wine prefix of its own whose
# window driver is Wine's null driver: windows exist and behave, with no display needed.
#   run_desktop_tests.sh WINE_RUN TEST_EXE
set -euo pipefail
wine_run="$1" test_exe="$2"
# The prefix is made in the UTF-8 locale the programs then run in (paths with accents).
source "$(dirname "$wine_run")/utf8-locale.sh"

run="$(mktemp -d "${TMPDIR:-/tmp}/velarin-desktop-test.XXXXXX")"
WINEPREFIX="$run/prefix"
mkdir -m 700 "$WINEPREFIX"
export WINEPREFIX WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$run"
}
trap cleanup EXIT

# The prefix is made, and its server gone (the registry written out), before the driver is set.
DISPLAY= wineboot -i >"$run/boot.log" 2>&1 || true
wineserver -w
if [ ! -s "$WINEPREFIX/user.reg" ]; then
  echo "desktop tests: Wine did not make the prefix (no user.reg); wineboot said:" >&2
  cat "$run/boot.log" >&2
  exit 1
fi
# The window driver of the next session, written straight into the user's registry file that
# the server reads at its start: no second program to start and wait for.
printf '\n[Software\\\\Wine\\\\Drivers] %s\n"Graphics"="null"\n' "$(date +%s)" >>"$WINEPREFIX/user.reg"
"$wine_run" "$test_exe"

#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, in a private prefix.
set -euo pipefail
source "$(dirname "$0")/utf8-locale.sh"
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/velarin-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
unset DISPLAY
# The program's output goes through files, followed from here while it runs. Wine processes that
# it starts in the background (explorer.exe for the desktop, once the desktop of an earlier
# program has closed) inherit its output and outlive it: a caller reading that output through a
# pipe, as ctest does, would otherwise wait for them until its own time limit. The followers end
# with this script (within a second), also when it is killed at a time limit, having passed on
# all that was written.
output="$(mktemp -d "${TMPDIR:-/tmp}/velarin-wine-run.XXXXXX")"
trap 'rm -rf "$output"' EXIT
: >"$output/out"
: >"$output/err"
tail -n +1 -s 0.2 -f --pid=$$ "$output/out" &
tail -n +1 -s 0.2 -f --pid=$$ "$output/err" >&2 &
status=0
wine "$@" >>"$output/out" 2>>"$output/err" || status=$?
exit "$status"

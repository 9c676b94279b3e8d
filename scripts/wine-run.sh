#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, in a private prefix.
set -euo pipefail
source "$(dirname "$0")/utf8-locale.sh"
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/velarin-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
unset DISPLAY
# The program's output goes through files, copied out once it has ended. Wine processes that it
# starts in the background (explorer.exe for the desktop, once the desktop of an earlier program
# has closed) inherit its output and outlive it: a caller reading that output through a pipe, as
# ctest does, would otherwise wait for them until its own time limit.
output="$(mktemp -d "${TMPDIR:-/tmp}/velarin-wine-run.XXXXXX")"
trap 'rm -rf "$output"' EXIT
status=0
wine "$@" >"$output/out" 2>"$output/err" || status=$?
cat "$output/out"
cat "$output/err" >&2
exit "$status"

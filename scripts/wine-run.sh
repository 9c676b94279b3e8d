#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, in a private prefix.
#   wine-run.sh [--prefix DIR] PROGRAM [ARGUMENT…]
# The prefix is $WINEPREFIX when the caller names one. Otherwise it is DIR, which the build gives
# inside its own folder (made here with mode 700 on first use, and prepared there once, under a
# lock, for programs that start side by side). Without either, it is a fresh folder made here
# with mktemp and removed at the end. A prefix is never a name that someone else could foresee in
# a shared folder such as /tmp and make first: Wine refuses a folder that is not the user's, and
# whoever owned it would own the prefix that the build runs programs from.
set -euo pipefail
source "$(dirname "$0")/utf8-locale.sh"
prefix=""
if [ "${1:-}" = "--prefix" ]; then
  prefix="$2"
  shift 2
fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
unset DISPLAY

output="$(mktemp -d "${TMPDIR:-/tmp}/velarin-wine-run.XXXXXX")"
own_prefix=""
cleanup() {
  if [ -n "$own_prefix" ]; then
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$own_prefix"
  fi
  rm -rf "$output"
}
trap cleanup EXIT

if [ -z "${WINEPREFIX:-}" ]; then
  if [ -n "$prefix" ]; then
    mkdir -p -m 700 "$prefix"
  else
    prefix="$(mktemp -d "${TMPDIR:-/tmp}/velarin-wine.XXXXXX")"
    own_prefix="$prefix"
  fi
  export WINEPREFIX="$prefix"
  # Prepared once, by one of the programs that start together on a new prefix, quietly and with
  # no link from its background processes to the caller's output (see below).
  if [ ! -e "$WINEPREFIX/.update-timestamp" ]; then
    flock "$WINEPREFIX" bash -c '[ -e "$WINEPREFIX/.update-timestamp" ] || wineboot -i' </dev/null >/dev/null 2>&1 || true
  fi
fi

# The program's output goes through files, followed from here while it runs. Wine processes that
# it starts in the background (explorer.exe for the desktop, once the desktop of an earlier
# program has closed) inherit its output and outlive it: a caller reading that output through a
# pipe, as ctest does, would otherwise wait for them until its own time limit. The followers end
# with this script (within a second), also when it is killed at a time limit, having passed on
# all that was written.
: >"$output/out"
: >"$output/err"
tail -n +1 -s 0.2 -f --pid=$$ "$output/out" &
tail -n +1 -s 0.2 -f --pid=$$ "$output/err" >&2 &
status=0
wine "$@" >>"$output/out" 2>>"$output/err" || status=$?
exit "$status"

#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine, in a private prefix.
set -euo pipefail
source "$(dirname "$0")/utf8-locale.sh"
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/velarin-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEARCH=win64
unset DISPLAY
exec wine "$@"

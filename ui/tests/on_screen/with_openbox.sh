#!/usr/bin/env bash
# Runs a test program (with its arguments) on the current display with the window manager openbox
# running beside it, then stops the manager. The program waits, with a bound, for the manager to
# come up before it makes its first window. The program's exit status is the script's.
set -u
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
"$@"
status=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit "$status"

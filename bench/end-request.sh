#!/usr/bin/env bash
# How soon the desktop program ends after an end request that comes at a random moment of its
# start-up, on a busy machine: TRIALS starts (40) on a virtual display (Xvfb), each with a fresh
# user and the renderer answer a first start remembers, the program pinned to one processor that
# two busy loops share with it; SIGTERM at a random moment from 0 to LATEST_MS (2500) after the
# start. Prints, for each trial, the moment of the request, the time from the request to the end
# and how the program ended, then the median and the greatest times, how many took over 1 s and
# how many did not end with 0 (a signal is shown as 128 + its number). A request that comes before
# the program has installed its handlers (its first fraction of a second, while it is loaded: the
# process then catches no SIGTERM, /proc/PID/status) ends it by the signal itself, with nothing
# written: such trials are marked "before handlers" and counted apart, outside the figures.
#
# Usage: bash bench/end-request.sh   (after scripts/build.sh native)
# Settings from the environment: TRIALS (40), LATEST_MS (2500), CPU (the processor, 0),
# BUSY (busy loops beside the program, 2), VELARIN_UI (the program; build/native's by default).
set -euo pipefail
source "$(dirname "$0")/common.sh"

trials="${TRIALS:-40}"
latest_ms="${LATEST_MS:-2500}"
cpu="${CPU:-0}"
busy="${BUSY:-2}"
command -v taskset >/dev/null || { echo "taskset is needed (package util-linux)" >&2; exit 1; }

work="$(mktemp -d)"
loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
  loops=()
}
trap 'stop_loops; rm -rf "$work"' EXIT

prime_renderer
for _ in $(seq "$busy"); do
  taskset -c "$cpu" bash -c 'while :; do :; done' &
  loops+=($!)
done

# Whether the process catches SIGTERM (bit 15 of its caught-signals mask) at this moment.
catches_term() {
  local mask
  mask="$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null)" || return 1
  [[ -n "$mask" ]] && (( (16#$mask >> 14) & 1 ))
}

results="$work/results"
early="$work/early"
: >"$results"
: >"$early"
printf '%-6s %12s %12s %6s\n' trial request_ms ended_ms exit
for trial in $(seq "$trials"); do
  home="$(fresh_user "trial")"
  delay=$(( (RANDOM * 32768 + RANDOM) % (latest_ms + 1) ))
  env HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$sample" \
    taskset -c "$cpu" "$program" --lang en >/dev/null 2>"$work/stderr-$trial" &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  handlers=1
  catches_term "$pid" || handlers=0
  sent="$(date +%s%6N)"
  kill -TERM "$pid" 2>/dev/null || true
  # Ten seconds at most: a program that does not end is killed (its exit then says 137).
  (sleep 10 && kill -KILL "$pid" 2>/dev/null) &
  watchdog=$!
  status=0
  wait "$pid" || status=$?
  ended="$(date +%s%6N)"
  kill "$watchdog" 2>/dev/null || true
  wait "$watchdog" 2>/dev/null || true
  took=$(( (ended - sent) / 1000 ))
  # Ended by the signal itself, nothing written, and no handler when it was sent: the program
  # was not yet running its own code.
  if (( handlers == 0 && status == 128 + 15 )) && [[ ! -s "$work/stderr-$trial" ]]; then
    printf '%-6s %12s %12s %6s  before handlers\n' "$trial" "$delay" "$took" "$status"
    echo "$delay" >>"$early"
    continue
  fi
  printf '%-6s %12s %12s %6s\n' "$trial" "$delay" "$took" "$status"
  echo "$took $status" >>"$results"
  if [[ $status != 0 ]]; then
    echo "  its standard error:" && sed 's/^/    /' "$work/stderr-$trial" | tail -5
  fi
done
stop_loops

sort -n "$early" | awk -v trials="$trials" '
  { at[NR] = $1 }
  END {
    printf "trials: %d; requests before the program had its handlers (ended by the signal, nothing written): %d", trials, NR
    if (NR > 0) printf ", sent %d to %d ms after the start", at[1], at[NR]
    print ""
  }'
sort -n "$results" | awk '
  { took[NR] = $1; if ($1 > 1000) slow++; if ($2 != 0) failed++ }
  END {
    if (NR == 0) { print "no request came after the program had its handlers"; exit }
    median = (NR % 2) ? took[(NR + 1) / 2] : (took[NR / 2] + took[NR / 2 + 1]) / 2
    printf "requests after the handlers: %d; from the request to the end: median %d ms, greatest %d ms; over 1 s: %d; not ended with 0: %d\n",
      NR, median, took[NR], slow + 0, failed + 0
  }'

#!/usr/bin/env bash
# How often the desktop program wakes the machine, counted as a laptop pays for it: the voluntary
# context switches of every thread of the process (/proc/PID/task/*/status: a thread that sleeps
# and wakes counts one each time), a second, on a copy of the sample machine that
# bench/live-machine.sh keeps live. The program runs twice at the same time, its window shown on
# the Supervision page and hidden in the notification area, each on a virtual display of its own
# (Xvfb), measured over the same SECONDS after WARMUP, ROUNDS times in a row. Each figure is
# printed beside its goal (hidden at most 3.3 a second: the reading thread's two wakes of the
# 400 ms power measurement, the beat on the window's thread and the report thread's runs; shown at
# most the bare Qt Quick window's own figure below, in the same round, plus 2.3), with where the
# wake-ups come from, by thread name, and the processor time they cost (% of one processor, the
# scheduler's count).
# With BEFORE set to another build of the program (an earlier commit's velarin-ui), that build
# runs beside, shown and hidden, over the same seconds: a change's before and after, side by side.
# Beside them runs a bare Qt Quick window on the same scene graph (bench/reference/bare_window.cpp,
# built with the benchmarks: four cards of four figures changing each second, nothing read), the
# toolkit's own floor for a window redrawn once a second on this display.
#
# Usage: bash bench/wake-ups.sh   (after scripts/build.sh native velarin-ui)
# Settings from the environment: SECONDS_IDLE (40), WARMUP (5), ROUNDS (2), BEFORE (none),
# VELARIN_UI (the program to measure; build/native's by default).
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds="${SECONDS_IDLE:-40}"
warmup="${WARMUP:-5}"
rounds="${ROUNDS:-2}"
before="${BEFORE:-}"
[[ -z "$before" || -x "$before" ]] || { echo "BEFORE is not a program: $before" >&2; exit 1; }
goal_hidden=3.3
# Shown: the bare window's own wake-ups plus this, measured in the same round.
shown_above_bare=2.3

work_folders
live="$machines/live-machine"
live_copy "$sample" "$live"

# The wake-ups a second of each thread name between two thread_switches lists ($2, $3) over $4
# seconds (the names from $1, a thread_names list; a thread that ended meanwhile is lost), largest
# first, those of at least 0.05 a second: "name rate" items on one line.
wake_ups_by_thread() {
  awk -v s="$4" 'FILENAME == ARGV[1] {name[$1] = $2; next}
       FILENAME == ARGV[2] {before[$1] = $2; next}
       { n = ($1 in name) ? name[$1] : "ended"; by[n] += $2 - (($1 in before) ? before[$1] : 0) }
       END { for (k in by) if (by[k] / s >= 0.05) printf "%s %.2f\n", k, by[k] / s }' "$1" "$2" "$3" |
    sort -k2 -n -r | awk '{ printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2 } END { print "" }'
}

# The programs measured: "label=pid=goal" entries.
entries=()
# Starts $1 (a program) shown or hidden ($2) on a display of its own, as $3 (its label).
start_measured() {  # program shown|hidden label
  local started="" display="" display_pid=""
  own_display || return 1
  DISPLAY="$display" program="$1" prime_renderer
  DISPLAY="$display" program="$1" start_program "" "$live" "$2" || return 1
  background+=" $started"
  local goal="$goal_hidden"
  [[ "$2" == shown ]] && goal="bare+$shown_above_bare"
  entries+=("$3=$started=$goal")
}

start_measured "$program" shown "shown"
start_measured "$program" hidden "hidden"
if [[ -n "$before" ]]; then
  start_measured "$before" shown "before:shown"
  start_measured "$before" hidden "before:hidden"
fi
started=""
if start_bare_window 4 4; then
  background+=" $started"
  entries+=("reference:bare=$started=-")
fi

echo "velarin-ui wake-ups over every thread, live sample machine: $(nproc) processors, $(uname -r)"
echo "program: $program${before:+; before: $before}"
sleep "$warmup"
for round in $(seq "$rounds"); do
  t0="$(now_ns)"
  for entry in "${entries[@]}"; do
    pid="${entry#*=}"
    pid="${pid%%=*}"
    thread_switches "$pid" >"$work/before-$pid"
    thread_runtimes "$pid" >"$work/ran-before-$pid"
  done
  sleep "$seconds"
  for entry in "${entries[@]}"; do
    pid="${entry#*=}"
    pid="${pid%%=*}"
    thread_switches "$pid" >"$work/after-$pid"
    thread_runtimes "$pid" >"$work/ran-after-$pid"
    thread_names "$pid" >"$work/names-$pid"
  done
  t1="$(now_ns)"
  elapsed="$(seconds_between "$t0" "$t1")"
  echo " round $round, over $elapsed s, load $(cut -d' ' -f1 /proc/loadavg):"
  # The bare window's rate this round, which the shown goal stands on.
  bare_rate=""
  for entry in "${entries[@]}"; do
    [[ "${entry%%=*}" == reference:bare ]] || continue
    pid="${entry#*=}"
    pid="${pid%%=*}"
    bare_rate="$(awk -v w="$(increase_between "$work/before-$pid" "$work/after-$pid")" -v s="$elapsed" \
      'BEGIN { printf "%.4f", w / s }')"
  done
  for entry in "${entries[@]}"; do
    label="${entry%%=*}"
    rest="${entry#*=}"
    pid="${rest%%=*}"
    goal="${rest#*=}"
    woken="$(increase_between "$work/before-$pid" "$work/after-$pid")"
    ran="$(increase_between "$work/ran-before-$pid" "$work/ran-after-$pid")"
    awk -v l="$label" -v w="$woken" -v s="$elapsed" -v g="$goal" -v c="$ran" -v b="$bare_rate" \
      'BEGIN { r = w / s; cpu = 100 * c / 1e9 / s
               if (g == "-") { printf "  %-14s %5.2f wake-ups/s  %6.3f %% cpu  (the toolkit alone)\n", l, r, cpu; exit }
               how = ""
               if (g ~ /^bare\+/) {
                 if (b == "") { printf "  %-14s %5.2f wake-ups/s  %6.3f %% cpu  goal: no bare window measured\n", l, r, cpu; exit }
                 how = sprintf(" (bare %.2f + %s)", b, substr(g, 6)); g = b + substr(g, 6)
               }
               printf "  %-14s %5.2f wake-ups/s  %6.3f %% cpu  goal at most %.2f%s: %s\n", l, r, cpu, g, how,
                      (l ~ /^before:/ ? "(before)" : (r <= g ? "met" : "NOT MET")) }'
    printf '  %-14s by thread: %s\n' "" \
      "$(wake_ups_by_thread "$work/names-$pid" "$work/before-$pid" "$work/after-$pid" "$elapsed")"
  done
done

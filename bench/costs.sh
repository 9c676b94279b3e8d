#!/usr/bin/env bash
# Where the desktop program's processor time goes, second by second, on a copy of the sample
# machine that bench/live-machine.sh keeps live: the program shown on the Supervision page and
# hidden in the notification area, at the same time, each on a virtual display of its own (Xvfb),
# measured over the same SECONDS after WARMUP, ROUNDS times in a row. For each: its processor time
# and wake-ups, by thread (the scheduler's count); for the reading threads, each source's reads a
# second, split into the file reads (what the system takes to make the files' content) and the
# reading of that content, then the hand-over of each second's readings to the window's thread
# and the rest (the turns, the waits and the wake-ups); for the window's thread, what a second's
# update costs: the beat (the readings taken into the histories, the figures, texts and curves
# made, the window's properties written with the bindings those writes set off), the overlay
# and tooltip update, and the frames' steps (layout, the scene's update with the curves' pictures
# apart, the painting, the hand-over to the display), and the rest (the event loop, the display
# server's events, the wake-ups). The program counts its parts itself (VELARIN_COSTS=1: one line
# of counts on standard error every ten seconds, ui/app/shell/cost_report.hpp); each round runs
# from one of its lines to the first line SECONDS later, and the threads' figures are read at
# those two moments. Each round prints the machine's load over its seconds.
# With BEFORE set to another build of the program (an earlier commit's velarin-ui), that build
# runs beside, shown and hidden, over the same seconds: a change's before and after, side by side
# (a build that does not count its parts gives its threads' figures alone).
#
# Usage: bash bench/costs.sh   (after scripts/build.sh native velarin-ui)
# Settings from the environment: SECONDS_IDLE (60), WARMUP (15), ROUNDS (1), BEFORE (none),
# VELARIN_UI (the program to measure; build/native's by default).
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds="${SECONDS_IDLE:-60}"
warmup="${WARMUP:-15}"
rounds="${ROUNDS:-1}"
before="${BEFORE:-}"
[[ -z "$before" || -x "$before" ]] || { echo "BEFORE is not a program: $before" >&2; exit 1; }
export VELARIN_COSTS=1

work_folders
live="$machines/live-machine"
live_copy "$sample" "$live"

# The programs measured: "label=pid=log" entries.
entries=()
start_measured() {  # program shown|hidden label
  local started="" display="" display_pid="" program_log="$work/log-$3"
  own_display || return 1
  DISPLAY="$display" program="$1" prime_renderer
  DISPLAY="$display" program="$1" start_program "" "$live" "$2" || return 1
  background+=" $started"
  entries+=("$3=$started=$program_log")
}
start_measured "$program" shown shown
start_measured "$program" hidden hidden
if [[ -n "$before" ]]; then
  start_measured "$before" shown before:shown
  start_measured "$before" hidden before:hidden
fi

# The newest counts' line of a log ("" when none yet).
last_counts() { { grep -a '^coûts : ' "$1" || true; } | tail -n1; }
# Waits (at most 30 s) for a counts' line of log $1 newer than $2 and prints it; "" at once from a
# build that does not count (no line at all so far).
next_counts() {  # log previous-line
  local line
  [[ -n "$2" ]] || return 0
  for _ in $(seq 300); do
    line="$(last_counts "$1")"
    if [[ -n "$line" && "$line" != "$2" ]]; then
      echo "$line"
      return
    fi
    sleep 0.1
  done
}
# Reads one program's threads: names, processor time and wake-ups into $work/<tag>-*, and the
# process's own count of its processor time in clock ticks, which keeps the time of the threads
# that ended (a thread made and ended between the readings is missing from the threads' sum).
read_threads() {  # pid tag
  thread_names "$1" >"$work/$2-names"
  thread_runtimes "$1" >"$work/$2-ran"
  thread_switches "$1" >"$work/$2-woken"
  awk '{print $14 + $15}' "/proc/$1/stat" >"$work/$2-ticks"
}

# One program's round: its threads' figures between the two readings and the parts its counts'
# lines give ($3, $4: the lines at the round's start and end; empty when it does not count).
report() {  # label pid first-line last-line elapsed load
  local label="$1" pid="$2"
  awk -v label="$label" -v s="$5" -v load="$6" -v first="$3" -v last="$4" -v tick="$(getconf CLK_TCK)" \
      -v ticks=$(($(cat "$work/$pid-b-ticks") - $(cat "$work/$pid-a-ticks"))) \
      -v names="$work/$pid-b-names" -v ran0="$work/$pid-a-ran" -v ran1="$work/$pid-b-ran" \
      -v woke0="$work/$pid-a-woken" -v woke1="$work/$pid-b-woken" '
    function counts(line, into,   n, i, f, kv) {
      n = split(line, f, " ")
      into["ms"] = f[3]
      for (i = 4; i <= n; i++) { split(f[i], kv, "[=/]"); into[kv[1]] = kv[2]; into[kv[1] ".times"] = kv[3] }
    }
    # Milliseconds a second of part p over the program s own seconds.
    function rate(p) { return (b[p] - a[p]) / 1e6 / own }
    function per_second(p) { return (b[p ".times"] - a[p ".times"]) / own }
    BEGIN {
      while ((getline line < names) > 0) { split(line, f, " "); name[f[1]] = f[2] }
      while ((getline line < ran0) > 0) { split(line, f, " "); r0[f[1]] = f[2] }
      while ((getline line < woke0) > 0) { split(line, f, " "); w0[f[1]] = f[2] }
      while ((getline line < ran1) > 0) {
        split(line, f, " "); n = (f[1] in name) ? name[f[1]] : "ended"
        ran[n] += f[2] - ((f[1] in r0) ? r0[f[1]] : 0)
        if (n ~ /^velarin-(mesures|secours)$/) n = "reading"
        group[n] += f[2] - ((f[1] in r0) ? r0[f[1]] : 0)
      }
      while ((getline line < woke1) > 0) {
        split(line, f, " "); n = (f[1] in name) ? name[f[1]] : "ended"
        woken[n] += f[2] - ((f[1] in w0) ? w0[f[1]] : 0)
      }
      total = 0; wakes = 0
      for (n in ran) total += ran[n]
      for (n in woken) wakes += woken[n]
      printf "  %-14s %6.3f %% cpu (%.2f ms a second), %.2f wake-ups/s over %.1f s; %s\n", label,
             100 * total / 1e9 / s, total / 1e6 / s, wakes / s, s, load
      threads = ""
      for (n in ran) if (ran[n] / 1e6 / s >= 0.005 || woken[n] / s >= 0.05)
        threads = threads sprintf("%s%s %.2f ms/s %.2f/s", (threads == "" ? "" : ", "), n, ran[n] / 1e6 / s, woken[n] / s)
      printf "    by thread (processor time, wake-ups): %s\n", threads
      printf "    the process, threads that ended included: %.2f ms a second (its count in %d ms ticks)\n",
             1000 * ticks / tick / s, 1000 / tick
      if (first == "" || last == "") { print "    (no counts of its parts: a build that does not count them)"; exit }
      counts(first, a); counts(last, b)
      own = (b["ms"] - a["ms"]) / 1000
      if (own <= 0) exit
      split("energy temperature processor memory graphics battery power_status", sources, " ")
      reads = 0
      printf "    reading threads, %.2f ms/s (a second, by source: reads, the files part, the reading of their content):\n",
             group["reading"] / 1e6 / s
      for (i = 1; i <= 7; i++) {
        src = sources[i]; whole = rate("read." src); files = rate("files." src); reads += whole
        printf "      %-13s %4.2f/s  %6.3f ms/s  files %6.3f  content %6.3f  (%5.0f us a read)%s\n", src,
               per_second("read." src), whole, files, whole - files,
               (per_second("read." src) > 0 ? 1000 * whole / per_second("read." src) : 0),
               (src == "energy" ? "  the 400 ms measurement, its wake-up included" : "")
      }
      printf "      %-13s %4.2f/s  %6.3f ms/s\n", "hand-over", per_second("handover"), rate("handover")
      printf "      %-13s         %6.3f ms/s  (the turns, the waits and the wake-ups)\n", "the rest",
             group["reading"] / 1e6 / s - reads - rate("handover")
      window = ran["velarin-ui"] / 1e6 / s
      beat = rate("beat"); overlay = rate("overlay")
      frames = rate("layout") + rate("scene") + rate("paint") + rate("flush")
      printf "    window s thread, %.2f ms/s, %.2f beats/s, %.2f frames/s:\n", window, per_second("beat"), per_second("flush")
      printf "      beat           %6.3f ms/s: readings taken in %.3f, figures and texts made %.3f, property writes and their bindings %.3f\n",
             beat, rate("intake"), beat - rate("intake") - rate("beat.writes"), rate("beat.writes")
      printf "      overlay, tip   %6.3f ms/s (writes %.3f)\n", overlay, rate("overlay.writes")
      printf "      frames         %6.3f ms/s: layout %.3f, scene %.3f (curves %.3f), painting %.3f, to the display %.3f\n",
             frames, rate("layout"), rate("scene"), rate("curves"), rate("paint"), rate("flush")
      printf "      the rest       %6.3f ms/s  (the event loop, the display server s events, the wake-ups)\n",
             window - beat - overlay - frames
      printf "    report thread, %.2f ms/s\n", ran["velarin-rapport"] / 1e6 / s
    }' | sed "s/window s thread/window's thread/; s/server s events/server's events/"
}

# For each program: its next counts' line into the array named $2, the moment into the one named
# $3 (both by label), and its threads' figures under the tag $1.
take_readings() {  # tag lines moments
  local -n lines="$2" moments="$3"
  local entry label rest pid log
  for entry in "${entries[@]}"; do
    label="${entry%%=*}" rest="${entry#*=}"
    pid="${rest%%=*}" log="${rest#*=}"
    lines[$label]="$(next_counts "$log" "$(last_counts "$log")")"
    moments[$label]="$(now_ns)"
    read_threads "$pid" "$pid-$1"
  done
}

echo "velarin-ui's processor time by part, live sample machine: $(nproc) processors, $(uname -r)"
echo "program: $program${before:+; before: $before}"
sleep "$warmup"
for round in $(seq "$rounds"); do
  declare -A first=() last=() began=() ended=()
  read -r busy0 total0 < <(cpu_ticks)
  take_readings a first began
  sleep "$seconds"
  take_readings b last ended
  read -r busy1 total1 < <(cpu_ticks)
  load="$(awk -v b=$((busy1 - busy0)) -v t=$((total1 - total0)) -v l="$(cut -d' ' -f1 /proc/loadavg)" \
    'BEGIN { printf "machine: load %s, processors %.0f %% busy", l, (t > 0 ? 100 * b / t : 0) }')"
  echo " round $round"
  for entry in "${entries[@]}"; do
    label="${entry%%=*}" rest="${entry#*=}"
    pid="${rest%%=*}"
    report "$label" "$pid" "${first[$label]}" "${last[$label]}" \
      "$(seconds_between "${began[$label]}" "${ended[$label]}")" "$load"
  done
done

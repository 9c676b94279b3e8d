#!/usr/bin/env bash
# How old the figures are on screen: the desktop program shown on the Thermal page of a live copy
# of the sample machine (bench/live-machine.sh keeps it live), on a virtual display (Xvfb), for
# SECONDS_SHOWN; the program tells, at the first redraw after each second's readings came
# (VELARIN_READING_AGE), how long before that redraw the temperature was read and the power measured
# (the middle of its measurement). Prints, for each, the age at that first redraw and the age when
# the next second's redraw replaced it (the oldest it ever is on screen): least, median and
# greatest, beside the goal (the temperature at most 1.2 s old on screen; the power from the last
# completed measurement). BEFORE: another build (an earlier commit's velarin-ui) measured the same
# way beside it, when it tells its ages too.
#
# Usage: bash bench/reading-age.sh   (after scripts/build.sh native velarin-ui)
# Settings from the environment: SECONDS_SHOWN (30), WARMUP (5), BEFORE (none), VELARIN_UI (the
# program; build/native's by default).
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds="${SECONDS_SHOWN:-30}"
warmup="${WARMUP:-5}"
before="${BEFORE:-}"
goal_ms=1200

work_folders
live="$machines/live-machine"
live_copy "$sample" "$live"
prime_renderer

# Runs $1 shown on the Thermal page for the warm-up and the measured seconds; its age lines go to $2.
measure() {  # program log
  local home pid
  home="$(fresh_user "age-$RANDOM")"
  env HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$live" VELARIN_OPEN_PAGE=4 \
    VELARIN_READING_AGE=1 "$1" --lang en 2>"$2.all" &
  pid=$!
  background+=" $pid"
  sleep "$warmup"
  : >"$2.from"
  wc -l <"$2.all" >"$2.from"
  sleep "$seconds"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  tail -n +"$(( $(cat "$2.from") + 1 ))" "$2.all" | grep '^âge : ' >"$2" || true
}

# The figures of one log: for the temperature (field 1) and the power (field 2), the age at the
# first redraw and at the next second's redraw.
report() {  # label log
  awk -v label="$1" -v goal="$goal_ms" '
    function parse(text) { return text == "—" ? -1 : text + 0 }
    {
      line = $0
      sub(/^âge : image /, "", line)
      split(line, parts, ", ")
      frame = parts[1]; sub(/ ms$/, "", frame)
      t = parts[2]; sub(/^température /, "", t); sub(/ ms$/, "", t)
      p = parts[3]; sub(/^puissance /, "", p); sub(/ ms$/, "", p)
      n++; frames[n] = frame + 0; ages[1, n] = parse(t); ages[2, n] = parse(p)
    }
    function sortlist(list, count,   i, j, v) {
      for (i = 2; i <= count; i++) { v = list[i]; for (j = i - 1; j >= 1 && list[j] > v; j--) list[j + 1] = list[j]; list[j + 1] = v }
    }
    function show(name, k,   i, c, r, first, last) {
      c = 0; r = 0
      for (i = 1; i <= n; i++) if (ages[k, i] >= 0) { first[++c] = ages[k, i] }
      for (i = 1; i < n; i++) if (ages[k, i] >= 0) { last[++r] = ages[k, i] + frames[i + 1] - frames[i] }
      if (c == 0) { printf "  %-12s no reading shown\n", name; return }
      sortlist(first, c); sortlist(last, r)
      printf "  %-12s at its first redraw: least %6.0f  median %6.0f  greatest %6.0f ms", name, first[1], first[int((c + 1) / 2)], first[c]
      if (r > 0) printf ";  when replaced: least %6.0f  median %6.0f  greatest %6.0f ms", last[1], last[int((r + 1) / 2)], last[r]
      print ""
      if (k == 1) printf "  %-12s goal: at most %d ms on screen: %s\n", "", goal, (r > 0 && last[r] <= goal) ? "met" : "NOT MET"
    }
    END {
      printf "%s: %d seconds shown\n", label, n
      if (n == 0) exit
      show("temperature", 1)
      show("power", 2)
    }' "$2"
}

echo "velarin-ui: figures' age on screen, Thermal page, live sample machine: $(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg)"
measure "$program" "$work/ages"
report "program ($program)" "$work/ages"
if [[ -n "$before" ]]; then
  measure "$before" "$work/ages-before"
  report "before ($before)" "$work/ages-before"
fi

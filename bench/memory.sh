#!/usr/bin/env bash
# The desktop program's memory in the notification area and shown, beside the toolkit's floors,
# all running at the same time, each on a virtual display (Xvfb) of its own, the programs on a
# copy of the sample machine that bench/live-machine.sh keeps live (the monitoring and its
# histories run as on a real machine):
#   - velarin-ui started in the notification area (--background) and never shown: the companion
#     that starts with the session;
#   - velarin-ui shown on the Supervision page (started in the notification area, then shown by a
#     later start, as bench/desktop.sh does);
#   - velarin-ui shown on the Supervision page for SHOWN seconds, then closed to the notification
#     area as its user does (velarin-bench-close-window, the close button; the background
#     preference is on);
#   - a bare Qt Widgets notification-area icon with a menu whose tooltip changes every second
#     (bench/reference/bare_tray_icon.cpp) and the bare Qt Quick window of the desktop benches
#     (bench/reference/bare_window.cpp, four cards of four figures changing every second).
# SETTLE seconds after the close, each is sampled once a second for SECONDS seconds: its resident
# memory (RSS, the goals' measure: in the notification area at most 35 MB, shown at most 60 MB)
# and its proportional share (PSS: the pages it shares with the other programs running, the three
# copies of velarin-ui among them, counted in part), mean and largest, and its first and last
# resident figure (a program whose released pages come back creeps up between them); beside them
# its wake-ups (every thread's voluntary context switches) and processor time over the sampling, a
# second (released pages that the program still runs would come back as faults and time); then
# where each one's resident memory goes, by mapping.
# Then showing again, ROUNDS times: the program closed to the notification area is shown by a
# later start, timed by velarin-bench-first-pixels from the later start to the first pixels of
# the window made anew, then closed again; interleaved with as many starts of the program timed
# the same way from the start to the first pixels of its window. Their medians, whether the
# showing is within the start's, and the program's own count of each (its entry, or the request to
# show, to its first frame handed to the display).
#
# Usage: bash bench/memory.sh   (after scripts/build.sh native)
# Settings from the environment: SHOWN (60), SETTLE (35: the toolkit's idle drawing thread ends
# 30 s after its last fill), SECONDS_IDLE (60), ROUNDS (5),
# VELARIN_UI (the program to measure; build/native's by default).
set -euo pipefail
source "$(dirname "$0")/common.sh"

shown_seconds="${SHOWN:-60}"
settle="${SETTLE:-35}"
seconds="${SECONDS_IDLE:-60}"
rounds="${ROUNDS:-5}"
tools="$root/build/native/bench"
for tool in velarin-bench-bare-tray-icon velarin-bench-bare-window velarin-bench-close-window \
  velarin-bench-first-pixels; do
  [[ -x "$tools/$tool" ]] || { echo "no $tools/$tool: run scripts/build.sh native first" >&2; exit 1; }
done
work_folders
live="$machines/live-machine"
live_copy "$sample" "$live"

# Starts velarin-ui on a display of its own, in the notification area or shown ($1), as $2 (its
# label): "label=pid=display=home" goes to `entries`.
entries=()
start_measured() {  # hidden|shown label
  local started="" display="" display_pid=""
  own_display || return 1
  DISPLAY="$display" prime_renderer
  DISPLAY="$display" start_program "" "$live" "$1" || return 1
  background+=" $started"
  entries+=("$2=$started=$display=$(home_of "$started")")
}
# The configuration home of a started program (its environment names it).
home_of() { tr '\0' '\n' <"/proc/$1/environ" | sed -n 's/^HOME=//p'; }
# Starts a reference program on a display of its own, as $1 (its label).
start_reference() {  # label program argument...
  local label="$1" display="" display_pid=""
  shift
  own_display || return 1
  env DISPLAY="$display" QT_QUICK_BACKEND=software XDG_RUNTIME_DIR="$work" "$@" >/dev/null 2>&1 &
  background+=" $!"
  entries+=("$label=$!=$display=-")
}
field() { echo "$1" | cut -d= -f"$2"; }

echo "memory of velarin-ui and the toolkit's floors on virtual displays: $(nproc) processors, $(uname -r)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "program: $program"
start_measured hidden "velarin-ui:hidden"
start_measured shown "velarin-ui:shown"
start_measured shown "velarin-ui:hidden-after-shown"
start_reference "reference:bare-tray-icon" "$tools/velarin-bench-bare-tray-icon"
start_reference "reference:bare-Qt-Quick-window" "$tools/velarin-bench-bare-window" 4 4

sleep "$shown_seconds"
closed="${entries[2]}"
DISPLAY="$(field "$closed" 3)" "$tools/velarin-bench-close-window" Velarin 5000 ||
  { echo "the shown program did not close to the notification area" >&2; exit 1; }
sleep "$settle"

# Mean and largest RSS and PSS (kB) of each over the samples: "label rss-mean rss-max pss-mean
# pss-max" lines.
for entry in "${entries[@]}"; do
  pid="$(field "$entry" 2)"
  : >"$work/samples-$pid"
  thread_switches "$pid" >"$work/switches-before-$pid"
  thread_runtimes "$pid" >"$work/runtimes-before-$pid"
done
t_start=$(now_ns)
t_end=$((t_start + seconds * 1000000000))
while (($(now_ns) < t_end)); do
  for entry in "${entries[@]}"; do
    pid="$(field "$entry" 2)"
    awk '/^Rss:/ {r = $2} /^Pss:/ {p = $2} END {print r, p}' "/proc/$pid/smaps_rollup" >>"$work/samples-$pid"
  done
  sleep 1
done
t_stop=$(now_ns)
elapsed="$(seconds_between "$t_start" "$t_stop")"
for entry in "${entries[@]}"; do
  pid="$(field "$entry" 2)"
  thread_switches "$pid" >"$work/switches-after-$pid"
  thread_runtimes "$pid" >"$work/runtimes-after-$pid"
done
goal_of() {
  case "$1" in
    velarin-ui:hidden) echo 35 ;;
    velarin-ui:shown) echo 60 ;;
    *) echo - ;;
  esac
}
echo "resident (RSS) and proportional (PSS) memory over $seconds s, ${shown_seconds} s shown and $settle s after the close;"
echo "wake-ups and processor time over the same $elapsed s, a second:"
for entry in "${entries[@]}"; do
  label="$(field "$entry" 1)"
  pid="$(field "$entry" 2)"
  wakeups="$(increase_between "$work/switches-before-$pid" "$work/switches-after-$pid")"
  runtime_ns="$(increase_between "$work/runtimes-before-$pid" "$work/runtimes-after-$pid")"
  awk -v l="$label" -v g="$(goal_of "$label")" -v w="$wakeups" -v c="$runtime_ns" -v t="$elapsed" \
    '{ r += $1; p += $2; n++; if ($1 > rm) rm = $1; if ($2 > pm) pm = $2; if (n == 1) first = $1; last = $1 }
     END { printf "  %-32s RSS %5.1f MB mean, %5.1f max, %5.1f first, %5.1f last   PSS %5.1f MB mean, %5.1f max", l,
             r / n / 1024, rm / 1024, first / 1024, last / 1024, p / n / 1024, pm / 1024
           printf "   %5.1f wake-ups/s, %5.2f ms/s", w / t, c / 1e6 / t
           if (g != "-") printf "   goal at most %d MB: %s", g, (rm / 1024 <= g ? "met" : "NOT MET")
           print "" }' "$work/samples-$pid"
done

# Where the resident memory goes, by mapping, in MB: the program itself, Qt Quick and QML (their
# libraries and plugins), the rest of Qt, other libraries, font files, the heap (and every other
# private anonymous mapping), the script engine's heap, memory shared with the X server, stacks.
echo "where the resident memory goes (MB):"
for entry in "${entries[@]}"; do
  label="$(field "$entry" 1)"
  awk -v l="$label" -v program="$(basename "$program")" '
    /^[0-9a-f]+-[0-9a-f]+ / { name = $6; n = name; sub(/.*\//, "", n)
      if (name == "") kind = "heap"
      else if (n == program) kind = "program"
      else if (name ~ /libQt6(Quick|Qml)|\/qml\//) kind = "Qt-Quick-QML"
      else if (n ~ /^libQt6/) kind = "other-Qt"
      else if (n ~ /\.(otf|ttf|pfb)$/) kind = "fonts"
      else if (name ~ /^\[heap\]/) kind = "heap"
      else if (name ~ /JSGCHeap/) kind = "script-heap"
      else if (name ~ /memfd:xorg|SYSV/) kind = "X-shared"
      else if (name ~ /^\[stack/) kind = "stacks"
      else if (n ~ /\.so/) kind = "other-libraries"
      else kind = "other"
      next }
    /^Rss:/ { by[kind] += $2; total += $2 }
    END { printf "  %-32s", l
          split("program Qt-Quick-QML other-Qt other-libraries fonts heap script-heap X-shared stacks other", order, " ")
          for (i = 1; i <= 10; i++) if (by[order[i]] > 0) printf " %s %.1f,", order[i], by[order[i]] / 1024
          printf " total %.1f\n", total / 1024 }' "/proc/$(field "$entry" 2)/smaps"
done

# Showing again, beside starting: each timed from the request (the later start, or the start) to
# the first pixels of the window, by the same tool.
display="$(field "$closed" 3)"
home="$(field "$closed" 4)"
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
showings=() starts=() own_starts=()
for _ in $(seq "$rounds"); do
  showings+=("$(env DISPLAY="$display" HOME="$home" XDG_RUNTIME_DIR="$home/run" \
    "$tools/velarin-bench-first-pixels" Velarin 20000 0 "$program" 2>/dev/null)") ||
    { echo "no showing again" >&2; exit 1; }
  sleep 1
  DISPLAY="$display" "$tools/velarin-bench-close-window" Velarin 5000 || { echo "no close" >&2; exit 1; }
  sleep 1
  start_home="$(fresh_user start)"
  starts+=("$(DISPLAY="$display" env HOME="$start_home" XDG_RUNTIME_DIR="$start_home/run" \
    VELARIN_SYSFS_ROOT="$live" VELARIN_FIRST_FRAME=1 VELARIN_START_TIMES=1 \
    "$tools/velarin-bench-first-pixels" Velarin 20000 1000 "$program" --lang en 2>"$work/start.log")") ||
    { echo "no start" >&2; exit 1; }
  own_starts+=("$(awk -v s="$(sed -n 's/^démarrage : entrée à \([0-9]*\)$/\1/p' "$work/start.log")" \
    '/^premier rendu : / { if (s != "") printf "%d", ($4 - s) / 1000; exit }' "$work/start.log")")
done
shown_median="$(median "${showings[@]}")"
start_median="$(median "${starts[@]}")"
echo "showing again from the notification area, a later start to the first pixels: median ${shown_median} ms of ${showings[*]}"
echo "starting, to the first pixels of the window:                            median ${start_median} ms of ${starts[*]}"
echo "  (the program's own count of its starts, entry to first frame: median $(median "${own_starts[@]}") ms)"
awk -v a="$shown_median" -v b="$start_median" \
  'BEGIN { printf "showing again within the start'"'"'s first-frame time: %s (%.2fx)\n", (a <= b ? "yes" : "NO"), a / b }'
echo "machine load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# Figures of the desktop program as a user runs it, on a virtual display (Xvfb), with the
# software scene graph and with OpenGL (Mesa's llvmpipe under Xvfb):
#   - start to first frame: from the moment the program is started to the main window's first
#     frame on screen (the System page), on the sample machine; the median of RUNS starts, and
#     where the last start's time went (the program's own start-up steps, VELARIN_START_TIMES);
#   - idle: processor time (% of one core), wake-ups a second (the voluntary context switches of
#     all its threads) and resident memory of the program over SECONDS_IDLE seconds after WARMUP
#     seconds, on the Supervision page shown and with the window hidden in the notification
#     area: on the sample machine as shipped (its counters stand still), on a copy of it made
#     live (bench/live-machine.sh rewrites its counters and sensors every second), and shown on
#     this computer. The processor time of the program's child processes (the system report's
#     tools) is given apart. The cards' curves span 60 s: until they are full the window redraws
#     once a second even on the still sample machine; WARMUP=65 measures the state after that;
#   - the Performance page shown, on live copies of the sample machine with 4, 64 and 256
#     logical processors: its cost should not follow the number of processors;
#   - side by side: the program shown on the Supervision page of the live sample copy, the same
#     hidden in the notification area, gnome-system-monitor (-r, graphs every second) and psensor
#     (sensors and graph every second), all running at the same time and measured over the same
#     seconds, ROUNDS times in a row, with the ratios of the program to the cheaper of the two
#     peers in each round and their median, and where the program's time went by thread. Each
#     of them draws on a virtual display of its own, so that the processor time of that X server
#     is the time the program causes there (gnome-system-monitor draws partly inside the X
#     server): each program's figures and ratios are given without it and with it. Each round
#     also gives the machine's load over its seconds (the load average at its end and how busy
#     the processors were). Beside them run two bare Qt Quick windows
#     (bench/reference/bare_window.cpp, built with the benchmarks) on the software scene graph the
#     program chooses on this display, the floor of the toolkit: one card with one figure changing
#     every second, and four cards with four each (the figures the Supervision page changes each
#     second, without its charts).
# Processor time is the scheduler's count for each thread, in nanoseconds.
# Every start but the first start's own figures uses the renderer answer a first start remembers
# in its configuration folder, as a user's later starts do: the program keeps it for one display,
# so it is remembered once on each display the program runs on. Rates are the increases over the
# time that really passed between the two readings (printed with the figures), not the nominal
# SECONDS_IDLE.
#
# Usage: bash bench/desktop.sh   (after scripts/build.sh native)
# Settings from the environment: SECONDS_IDLE (30; 0 measures the start-up only), WARMUP (5),
# RUNS (5), ROUNDS (3: side-by-side measurements in a row), OVERLAY (0: also show the monitoring
# overlay when 1), BACKENDS ("software opengl"), PEERS (1: the side-by-side comparison; 0 leaves
# it out), VELARIN_UI (the program to measure; build/native's by default).
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds="${SECONDS_IDLE:-30}"
warmup="${WARMUP:-5}"
runs="${RUNS:-5}"
rounds="${ROUNDS:-3}"
overlay="${OVERLAY:-0}"
backends="${BACKENDS:-software opengl}"
tick="$(getconf CLK_TCK)"
work_folders

# The reaped children's utime + stime, in clock ticks.
children_ticks() { awk '{print $16 + $17}' "/proc/$1/stat"; }
# Where a process's processor time went between two thread_runtimes lists ($2, $3), by thread
# name (the names from $1, a thread_names list), largest first: "name share %" items on one line.
time_by_thread() {
  awk 'FILENAME == ARGV[1] {name[$1] = $2; next}
       FILENAME == ARGV[2] {before[$1] = $2; next}
       { d = $2 - (($1 in before) ? before[$1] : 0); n = ($1 in name) ? name[$1] : "ended";
         by[n] += d; total += d }
       END { if (total <= 0) exit
             for (k in by) printf "%s %.0f\n", k, 100 * by[k] / total }' "$1" "$2" "$3" |
    sort -k2 -n -r | awk '{ printf "%s%s %s %%", (NR > 1 ? ", " : ""), $1, $2 } END { print "" }'
}
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# Processor time, children's processor time, wake-ups a second and memory of process $1 over
# $seconds seconds, after $warmup.
measure() {  # pid
  local pid="$1" children0 children1 woken ran t0 t1 sum=0 max=0 n=0
  sleep "$warmup"
  t0="$(now_ns)"
  children0="$(children_ticks "$pid")"
  thread_runtimes "$pid" >"$work/runtimes-before"
  thread_switches "$pid" >"$work/switches-before"
  each_second_until $((t0 + seconds * 1000000000)) sample_memory "$pid"
  children1="$(children_ticks "$pid")"
  thread_runtimes "$pid" >"$work/runtimes-after"
  thread_switches "$pid" >"$work/switches-after"
  t1="$(now_ns)"
  ran="$(increase_between "$work/runtimes-before" "$work/runtimes-after")"
  woken="$(increase_between "$work/switches-before" "$work/switches-after")"
  awk -v c="$ran" -v k=$((children1 - children0)) -v w="$woken" -v t="$tick" \
      -v s="$(seconds_between "$t0" "$t1")" -v mean=$((sum / (n > 0 ? n : 1))) -v max="$max" \
    'BEGIN { printf "%6.3f %% cpu  %5.2f %% children  %5.1f wake-ups/s  %6.1f MB mean  %6.1f MB max  over %.1f s\n",
             100 * c / 1e9 / s, 100 * k / t / s, w / s, mean / 1024, max / 1024, s }'
}
# One memory sample of process $1 into the caller's sum, max and n.
sample_memory() {
  local rss
  rss="$(rss_kib "$1")"
  sum=$((sum + rss)); n=$((n + 1)); (( rss > max )) && max=$rss
  return 0
}

idle() {  # backend, machine root ("" for this computer), shown|hidden, page
  local started=""
  start_program "$@" || return 1
  measure "$started"
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
}

# A copy of the sample machine with $1 logical processors: proc/stat with that many processor
# lines (the sample's first, its counters moved a little for each), and a clock folder for each.
with_processors() {  # count folder
  local n="$1" dir="$2" name user nice system idle iowait irq softirq
  rm -rf "$dir"
  cp -R "$sample" "$dir"
  read -r name user nice system idle iowait irq softirq _ < <(grep '^cpu0 ' "$sample/proc/stat")
  {
    grep '^cpu ' "$sample/proc/stat"
    for ((c = 0; c < n; c++)); do
      echo "cpu$c $((user + c * 17)) $nice $system $((idle + c * 31)) $iowait $irq $softirq 0 0 0"
    done
    grep -v '^cpu' "$sample/proc/stat"
  } >"$dir/proc/stat"
  for ((c = 0; c < n; c++)); do
    [[ -d "$dir/sys/devices/system/cpu/cpu$c" ]] ||
      cp -R "$sample/sys/devices/system/cpu/cpu0" "$dir/sys/devices/system/cpu/cpu$c"
  done
}

# Live copies for the whole run: the sample machine as it is, and with 64 and 256 processors.
live="$machines/live-machine"
live_copy "$sample" "$live"
with_processors 64 "$machines/sample-64"
with_processors 256 "$machines/sample-256"
live_copy "$machines/sample-64" "$machines/live-64"
live_copy "$machines/sample-256" "$machines/live-256"

echo "velarin-ui on a virtual display: $(nproc) processors, $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "program: $program"
prime_renderer
for backend in $backends; do
  times=()
  for run in $(seq "$runs"); do times+=("$(first_frame_ms $(backend_env "$backend"))"); done
  median="$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')"
  echo "$backend: start to first frame (sample machine): median ${median} ms of ${times[*]}"
  echo "$backend: where the last start's time went:"
  cat "$work/steps"
  (( seconds > 0 )) || continue
  for view in shown hidden; do
    echo "$backend: idle ${seconds} s, Supervision page $view, sample machine: $(idle "$backend" "$sample" "$view")"
    echo "$backend: idle ${seconds} s, Supervision page $view, live sample:    $(idle "$backend" "$live" "$view")"
  done
  echo "$backend: idle ${seconds} s, Supervision page shown, this computer:  $(idle "$backend" "" shown)"
  for n in 4 64 256; do
    machine="$machines/live-$n"
    [[ $n == 4 ]] && machine="$live"
    echo "$backend: idle ${seconds} s, Performance page shown, live sample, $n processors: $(idle "$backend" "$machine" shown 3)"
  done
done

# Processor time, wake-ups a second and memory of several processes over the same $seconds
# seconds after $warmup, and the processor time of the X server each draws on: "name=pid=xpid"
# arguments (xpid: the process of its own X server), one line each, then the program's ratios to
# the cheaper peer (the peers' names start with "peer:"), without and with the X servers' time,
# and the machine's load over those seconds.
measure_together() {
  local entry name pid i=0 busy0 total0 busy1 total1 load t0 t1 elapsed samples=0
  local -a names pids xpids sums maxes
  for entry in "$@"; do
    names[i]="${entry%%=*}"
    entry="${entry#*=}"
    pids[i]="${entry%%=*}"
    xpids[i]="${entry##*=}"
    i=$((i + 1))
  done
  sleep "$warmup"
  t0="$(now_ns)"
  read -r busy0 total0 < <(cpu_ticks)
  for i in "${!pids[@]}"; do
    thread_runtimes "${pids[i]}" >"$work/together-ran-before-$i"
    thread_runtimes "${xpids[i]}" >"$work/together-x-before-$i"
    thread_switches "${pids[i]}" >"$work/together-before-$i"
    sums[i]=0
    maxes[i]=0
  done
  each_second_until $((t0 + seconds * 1000000000)) sample_memory_together
  for i in "${!pids[@]}"; do
    thread_runtimes "${pids[i]}" >"$work/together-ran-after-$i"
    thread_runtimes "${xpids[i]}" >"$work/together-x-after-$i"
    thread_switches "${pids[i]}" >"$work/together-after-$i"
  done
  read -r busy1 total1 < <(cpu_ticks)
  t1="$(now_ns)"
  elapsed="$(seconds_between "$t0" "$t1")"
  for i in "${!pids[@]}"; do
    thread_names "${pids[i]}" >"$work/together-names-$i"
    awk -v n="${names[i]}" -v c="$(increase_between "$work/together-ran-before-$i" "$work/together-ran-after-$i")" \
        -v x="$(increase_between "$work/together-x-before-$i" "$work/together-x-after-$i")" -v s="$elapsed" \
        -v w="$(increase_between "$work/together-before-$i" "$work/together-after-$i")" \
        -v mean=$((sums[i] / (samples > 0 ? samples : 1))) -v max="${maxes[i]}" \
      'BEGIN { printf "%s %.4f %.2f %.1f %.1f %.4f\n", n, 100 * c / 1e9 / s, w / s, mean / 1024, max / 1024,
               100 * x / 1e9 / s }'
  done >"$work/together"
  load="$(awk -v b=$((busy1 - busy0)) -v t=$((total1 - total0)) -v l="$(cut -d' ' -f1 /proc/loadavg)" \
    'BEGIN { printf "load %s, processors %.0f %% busy", l, (t > 0 ? 100 * b / t : 0) }')"
  echo "  machine over these ${elapsed} s: $load"
  awk '{ printf "  %-34s %6.3f %% cpu  %5.1f wake-ups/s  %6.1f MB mean  %6.1f MB max  its X server %6.3f %% cpu\n",
         $1, $2, $3, $4, $5, $6 }' "$work/together"
  for i in "${!pids[@]}"; do
    [[ "${names[i]}" == velarin-ui:* ]] || continue
    printf '  %-34s by thread: %s\n' "${names[i]}" \
      "$(time_by_thread "$work/together-names-$i" "$work/together-ran-before-$i" "$work/together-ran-after-$i")"
  done
  # "name ratio ratio-with-X-server" lines go to $work/ratios for the medians.
  awk -v load="$load" -v out="$work/ratios" \
      '$1 ~ /^peer:/ { if (cheap == "" || $2 < cpu) { cheap = $1; cpu = $2; woken = $3 }
                       if (cheapx == "" || $2 + $6 < cpux) { cheapx = $1; cpux = $2 + $6 } }
       { rows[NR] = $0 }
       END { if (cheap == "") exit
             for (r = 1; r <= NR; r++) { split(rows[r], f, " "); if (f[1] ~ /^peer:/) continue
               without = (cpu > 0 ? f[2] / cpu : 0); with = (cpux > 0 ? (f[2] + f[6]) / cpux : 0)
               printf "  %-34s %5.2fx the processor time of %s (%5.2f wake-ups/s against %.2f); with the X servers %5.2fx that of %s; %s\n",
                      f[1], without, cheap, f[3], woken, with, cheapx, load
               print f[1], without, with >>out } }' "$work/together"
}

# One memory sample of each process of measure_together into its sums and maxes.
sample_memory_together() {
  local i rss
  for i in "${!pids[@]}"; do
    rss="$(rss_kib "${pids[i]}")"
    sums[i]=$((sums[i] + rss))
    (( rss > maxes[i] )) && maxes[i]=$rss
  done
  samples=$((samples + 1))
}

# The peers (scripts/setup.sh installs them).
peers_ready() { command -v gnome-system-monitor >/dev/null && command -v psensor >/dev/null; }

# Side by side: the program shown on the Supervision page and hidden in the notification area
# (on the live sample copy, no scene graph named), gnome-system-monitor on its resources tab and
# psensor, every graph and sensor once a second, all at the same time.
if (( seconds > 0 )) && [[ "${PEERS:-1}" == 1 ]]; then
  if peers_ready; then
    peers="$(fresh_user peers)"
    mkdir -p "$peers/.config/glib-2.0/settings"
    printf '[org/gnome/gnome-system-monitor]\ngraph-update-interval=1000\n[apps/psensor]\ngraph-update-interval=1\nsensor-update-interval=1\n' \
      >"$peers/.config/glib-2.0/settings/keyfile"
    started=""
    shown=()
    hidden=()
    # The program keeps its renderer answer for each display: each of its displays is primed, so
    # that it runs there as a user's later starts do.
    own_display && DISPLAY="$display" prime_renderer && DISPLAY="$display" start_program "" "$live" shown &&
      shown=("velarin-ui:Supervision-shown=$started=$display_pid")
    own_display && DISPLAY="$display" prime_renderer && DISPLAY="$display" start_program "" "$live" hidden &&
      hidden=("velarin-ui:hidden=$started=$display_pid")
    own_display
    env DISPLAY="$display" HOME="$peers" XDG_RUNTIME_DIR="$peers/run" GSETTINGS_BACKEND=keyfile \
      gnome-system-monitor -r >/dev/null 2>&1 &
    gsm=$!
    gsm_entry="peer:gnome-system-monitor=$gsm=$display_pid"
    own_display
    env DISPLAY="$display" HOME="$peers" XDG_RUNTIME_DIR="$peers/run" GSETTINGS_BACKEND=keyfile psensor >/dev/null 2>&1 &
    psensor_pid=$!
    psensor_entry="peer:psensor=$psensor_pid=$display_pid"
    bare=()
    bare_pids=""
    if start_bare_window 1 1; then
      bare_pids=$started
      bare+=("reference:Qt-Quick-1-card-1-text=$started=$display_pid")
      start_bare_window 4 4
      bare_pids+=" $started"
      bare+=("reference:Qt-Quick-4-cards-4-texts=$started=$display_pid")
    fi
    echo "side by side, ${rounds} rounds of ${seconds} s after ${warmup} s, at the same time:"
    : >"$work/ratios"
    first_warmup="$warmup"
    for round in $(seq "$rounds"); do
      echo " round $round"
      measure_together "${shown[@]}" "${hidden[@]}" "${bare[@]}" "$gsm_entry" "$psensor_entry"
      warmup=0
    done
    warmup="$first_warmup"
    # The median of the rounds' ratios (the shared machine's load moves from round to round).
    awk 'function median(c, k,   i, j, t) {
           for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++)
             if (c[j] < c[i]) { t = c[i]; c[i] = c[j]; c[j] = t }
           return (k % 2) ? c[(k + 1) / 2] : (c[k / 2] + c[k / 2 + 1]) / 2 }
         { n[$1]++; r[$1, n[$1]] = $2 + 0; x[$1, n[$1]] = $3 + 0 }
         END { for (name in n) { k = n[name]; split("", a); split("", b)
                 for (i = 1; i <= k; i++) { a[i] = r[name, i]; b[i] = x[name, i] }
                 printf "  median of %d rounds: %-34s %5.2fx the cheaper peer; with the X servers %5.2fx\n",
                        k, name, median(a, k), median(b, k) } }' "$work/ratios"
    for entry in "${shown[@]}" "${hidden[@]}"; do
      pid="${entry#*=}"
      pid="${pid%%=*}"
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    done
    for pid in "$gsm" "$psensor_pid" $bare_pids; do
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    done
  else
    echo "gnome-system-monitor or psensor not installed: no side-by-side comparison"
  fi
fi

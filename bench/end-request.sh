#!/usr/bin/env bash
# How soon the desktop program ends after an end request, on a busy machine: the program pinned to
# one processor that two busy loops share with it, on a virtual display (Xvfb), each start with a
# fresh user and the renderer answer a first start remembers. Two parts:
#
# 1. The energy counter healthy, stalled (its reads never return) and slow (each read takes 3 s):
#    TRIALS starts (40) for each, SIGTERM at a random moment from 0 to LATEST_MS (4000) after the
#    start, so that requests fall all through the start-up and soon after it.
# 2. The table of the program's reads, each made to hang in turn (its reads never return; where a
#    page's selection makes the read, the window opens on that page): TABLE_TRIALS starts (20) for
#    each row, SIGTERM at a random moment from 0 to 2000 ms after the first stalled read began.
#
# The reads are stalled or slowed by a file that the tests use too (libvelarin-stalled-read,
# loaded with LD_PRELOAD), the sample machine's files staying the regular files they are.
#
# Prints, for each trial, the moment of the request, the time from the request to the end and how
# the program ended (and, in the table, whether the window's thread served the end or, when it could
# not, the emergency end from another thread); then, for each counter and each row, the median and
# the greatest times, how many took over 1 s (the goal: none, whatever hangs) and how many did not
# end with 0 (a signal is shown as 128 + its number), and where the end's time went: each step of
# the end as the program times it (VELARIN_END_TIMES), median and greatest, and the rest, from its
# last step to the process gone. A request that comes before the program has installed its handlers
# (its first fraction of a second, while it is loaded: the process then catches no SIGTERM,
# /proc/PID/status) ends it by the signal itself, with nothing written: such trials are marked
# "before handlers" and counted apart, outside the figures. The machine's load average is printed
# before and after.
#
# Usage: bash bench/end-request.sh   (after scripts/build.sh native)
# Settings from the environment: TRIALS (40), LATEST_MS (4000), COUNTERS (the counters measured,
# "healthy stalled slow"; empty: none), TABLE_TRIALS (20), ROWS (the table's rows measured, by
# name, all by default; "none": none), CPU (the processor, 0), BUSY (busy loops beside the program,
# 2), VELARIN_UI (the program; build/native's by default), STALLED_READ (the stalling library;
# build/native's by default).
set -euo pipefail
source "$(dirname "$0")/common.sh"

trials="${TRIALS:-40}"
latest_ms="${LATEST_MS:-4000}"
cpu="${CPU:-0}"
busy="${BUSY:-2}"
counters="${COUNTERS-healthy stalled slow}"
table_trials="${TABLE_TRIALS:-20}"
rows="${ROWS:-}"
stalled_read="${STALLED_READ:-$root/build/native/ui/app/shell/libvelarin-stalled-read.so}"
goal_ms=1000
command -v taskset >/dev/null || { echo "taskset is needed (package util-linux)" >&2; exit 1; }
[[ -f "$stalled_read" ]] || { echo "libvelarin-stalled-read not built: run scripts/build.sh native first" >&2; exit 1; }

work="$(mktemp -d)"
loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
  loops=()
}
trap 'stop_loops; rm -rf "$work"' EXIT

# The environment that makes the counter behave as named.
counter_environment() {
  case "$1" in
    healthy) ;;
    stalled) echo "LD_PRELOAD=$stalled_read VELARIN_STALL_MS=never" ;;
    slow) echo "LD_PRELOAD=$stalled_read VELARIN_STALL_MS=3000" ;;
    *) echo "unknown counter: $1 (healthy, stalled or slow)" >&2; exit 1 ;;
  esac
}

# Whether the process catches SIGTERM (bit 15 of its caught-signals mask) at this moment.
catches_term() {
  local mask
  mask="$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null)" || return 1
  [[ -n "$mask" ]] && (( (16#$mask >> 14) & 1 ))
}

# The end's steps of one trial as "step<TAB>ms" lines, then "rest<TAB>ms" from the last step to
# the moment the process was gone ($2, µs since 1970).
end_steps() {  # stderr-file ended-µs
  awk -v ended="$2" -F ' : ' '
    /^fin : demande à / { split($2, words, " "); request = words[3] }
    /^fin : / && $2 !~ /^demande à / {
      text = $2
      at = text; sub(/ ms \(\+.*$/, "", at); sub(/^.* /, "", at)
      took = text; sub(/^.*\(\+/, "", took); sub(/ ms\)$/, "", took)
      step = text; sub(/ [0-9.]+ ms \(\+.*$/, "", step)
      printf "%s\t%s\n", step, took
      last = at
    }
    END { if (request != "" && last != "") printf "rest\t%.1f\n", (ended - request) / 1000 - last }
  ' "$1"
}

run_counter() {  # counter
  local counter="$1" extra results="$work/results-$1" early="$work/early-$1" steps="$work/steps-$1"
  extra="$(counter_environment "$counter")"
  : >"$results"
  : >"$early"
  : >"$steps"
  echo "== energy counter: $counter"
  printf '%-6s %12s %12s %6s\n' trial request_ms ended_ms exit
  for trial in $(seq "$trials"); do
    local home delay pid handlers sent status ended took watchdog log="$work/stderr-$counter-$trial"
    home="$(fresh_user "trial")"
    delay=$(( (RANDOM * 32768 + RANDOM) % (latest_ms + 1) ))
    # shellcheck disable=SC2086  # the counter's assignments, one word each
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$sample" VELARIN_END_TIMES=1 $extra \
      taskset -c "$cpu" "$program" --lang en >/dev/null 2>"$log" &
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
    if (( handlers == 0 && status == 128 + 15 )) && [[ ! -s "$log" ]]; then
      printf '%-6s %12s %12s %6s  before handlers\n' "$trial" "$delay" "$took" "$status"
      echo "$delay" >>"$early"
      continue
    fi
    printf '%-6s %12s %12s %6s\n' "$trial" "$delay" "$took" "$status"
    echo "$took $status" >>"$results"
    end_steps "$log" "$ended" >>"$steps"
    if [[ $status != 0 ]]; then
      echo "  its standard error:" && sed 's/^/    /' "$log" | tail -5
    fi
  done

  sort -n "$early" | awk -v trials="$trials" -v counter="$counter" '
    { at[NR] = $1 }
    END {
      printf "%s counter: trials: %d; requests before the program had its handlers (ended by the signal, nothing written): %d", counter, trials, NR
      if (NR > 0) printf ", sent %d to %d ms after the start", at[1], at[NR]
      print ""
    }'
  summarize "$counter counter" "$results" "$steps"
}

# The figures of one counter or row ($1): its times ($2: "ms status" lines) and the end's steps ($3).
summarize() {  # label results steps
  sort -n "$2" | awk -v goal="$goal_ms" -v label="$1" '
    { took[NR] = $1; if ($1 > goal) slow++; if ($2 != 0) failed++ }
    END {
      if (NR == 0) { print label ": no request came after the program had its handlers"; exit }
      median = (NR % 2) ? took[(NR + 1) / 2] : (took[NR / 2] + took[NR / 2 + 1]) / 2
      printf "%s: requests after the handlers: %d; from the request to the end: median %d ms, greatest %d ms; over %d ms: %d (goal: 0); not ended with 0: %d\n",
        label, NR, median, took[NR], goal, slow + 0, failed + 0
    }'
  echo "  where the end's time went (ms; each step as the program times it, then the rest to the process gone):"
  awk -F '\t' '
    !($1 in seen) { seen[$1] = 1; order[++steps] = $1 }
    { n[$1]++; value[$1, n[$1]] = $2 }
    END {
      for (s = 1; s <= steps; s++) {
        name = order[s]; count = n[name]
        for (i = 1; i <= count; i++) sorted[i] = value[name, i] + 0
        for (i = 2; i <= count; i++) { v = sorted[i]; for (j = i - 1; j >= 1 && sorted[j] > v; j--) sorted[j + 1] = sorted[j]; sorted[j + 1] = v }
        median = (count % 2) ? sorted[(count + 1) / 2] : (sorted[count / 2] + sorted[count / 2 + 1]) / 2
        printf "    %-24s median %7.1f  greatest %7.1f  (%d ends)\n", name, median, sorted[count], count
      }
    }' "$3"
}

# The table: a name, the stalled file's path end, and the page the window opens on (- for none).
table=(
  "memory proc/meminfo -"
  "processor-counters proc/stat -"
  "processor-clock cpu0/cpufreq/scaling_cur_freq -"
  "battery-power BAT0/power_now -"
  "mains AC/online -"
  "graphics card0/device/gpu_busy_percent -"
  "processor-temperature hwmon3/temp1_input -"
  "temperature-thermal-page hwmon3/temp1_input 4"
  "energy-counter intel-rapl:0/energy_uj -"
  "thermal-zones thermal_zone0/temp -"
  "platform-profile-performance-page acpi/platform_profile 3"
  "backlight-devices-page kbd_backlight/brightness 6"
  "probes-diagnostics-page acpi/platform_profile 11"
  "start-up-report proc/cpuinfo -"
  "firmware-table dmi/tables/DMI -"
)

# One row of the table: TABLE_TRIALS starts with its file stalled, each ended 0 to 2 s after its
# first stalled read began.
run_row() {  # name file page
  local name="$1" file="$2" page="$3" results="$work/row-results-$1" steps="$work/row-steps-$1"
  : >"$results"
  : >"$steps"
  if [[ "$page" == - ]]; then echo "== $name hung (…/$file)"; else echo "== $name hung (…/$file, page $page)"; fi
  printf '%-6s %12s %12s %6s %s\n' trial request_ms ended_ms exit served_by
  for trial in $(seq "$table_trials"); do
    local home delay pid sent status ended took watchdog served log="$work/stderr-$name-$trial" mark
    home="$(fresh_user "row")"
    mark="$home/run/stalled"
    local open_page=()
    [[ "$page" != - ]] && open_page=(VELARIN_OPEN_PAGE="$page")
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$sample" VELARIN_END_TIMES=1 \
      LD_PRELOAD="$stalled_read" VELARIN_STALL_FILE="$file" VELARIN_STALL_MARK="$mark" "${open_page[@]}" \
      taskset -c "$cpu" "$program" --lang en >/dev/null 2>"$log" &
    pid=$!
    for _ in $(seq 600); do
      [[ -e "$mark" ]] && break
      sleep 0.05
    done
    delay=$(( (RANDOM * 32768 + RANDOM) % 2001 ))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    sent="$(date +%s%6N)"
    kill -TERM "$pid" 2>/dev/null || true
    (sleep 10 && kill -KILL "$pid" 2>/dev/null) &
    watchdog=$!
    status=0
    wait "$pid" || status=$?
    ended="$(date +%s%6N)"
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    took=$(( (ended - sent) / 1000 ))
    served="window"
    grep -q 'fin : emergency end' "$log" && served="emergency"
    [[ -e "$mark" ]] || served="$served (no stalled read yet)"
    printf '%-6s %12s %12s %6s %s\n' "$trial" "$delay" "$took" "$status" "$served"
    echo "$took $status" >>"$results"
    end_steps "$log" "$ended" >>"$steps"
  done
  summarize "$name" "$results" "$steps"
}

prime_renderer
for _ in $(seq "$busy"); do
  taskset -c "$cpu" bash -c 'while :; do :; done' &
  loops+=($!)
done
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
for counter in $counters; do run_counter "$counter"; done
if [[ "$rows" != none ]]; then
  for row in "${table[@]}"; do
    read -r name file page <<<"$row"
    if [[ -n "$rows" && " $rows " != *" $name "* ]]; then continue; fi
    run_row "$name" "$file" "$page"
  done
fi
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
stop_loops

#!/usr/bin/env bash
# How soon the desktop program ends after an end request, on a busy machine, and whether the plan
# it replaced is put back: on a virtual display (Xvfb), each start with a fresh user and the
# renderer answer a first start remembers. Four parts; in the first two the program is pinned to
# one processor that two busy loops share with it:
#
# 1. The energy counter healthy, stalled (its reads never return) and slow (each read takes 3 s):
#    TRIALS starts (40) for each, SIGTERM at a random moment from 0 to LATEST_MS (4000) after the
#    start, so that requests fall all through the start-up and soon after it.
# 2. The table of the program's reads, each made to hang in turn (its reads never return; where a
#    page's selection makes the read, the window opens on that page): TABLE_TRIALS starts (20) for
#    each row, SIGTERM at a random moment from 0 to 2000 ms after the first stalled read began.
# 3. Every processor busy: LOOPS_PER_CPU busy loops (2) at normal priority for each processor
#    the program may use (CPUS, all by default), the energy counter healthy, then stalled:
#    BUSY_TRIALS starts (20) each, SIGTERM at a random moment from 0 to LATEST_MS after the start.
# 4. The race of the end with the plan's switch: on battery at 20 % with quiet mode on, the
#    program switches to the power saver at its first low-battery check (15 s after the start);
#    the window's thread then writes that change's journal line, which takes HOLD_MS (a random
#    time from 640 to 680 ms: a disk that lags), while each write of the plan takes PLAN_MS (120
#    to 140 ms: a firmware call); SIGTERM comes 20 ms after that journal write began, so that the
#    watchdog serves the end and the window's thread comes back during it. RACE_TRIALS starts
#    (8); each must end with 0, the plan put back and that journaled.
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
# 2), BUSY_TRIALS (20; 0: part 3 not run), LOOPS_PER_CPU (2), CPUS (the processors of part 3, as
# taskset takes them; all by default), RACE_TRIALS (8; 0: part 4 not run), HOLD_MS ("640-680"),
# PLAN_MS ("120-140"), VELARIN_UI (the program; build/native's by default), STALLED_READ (the
# stalling library; build/native's by default).
set -euo pipefail
source "$(dirname "$0")/common.sh"

trials="${TRIALS:-40}"
latest_ms="${LATEST_MS:-4000}"
cpu="${CPU:-0}"
busy="${BUSY:-2}"
counters="${COUNTERS-healthy stalled slow}"
table_trials="${TABLE_TRIALS:-20}"
rows="${ROWS:-}"
busy_trials="${BUSY_TRIALS:-20}"
loops_per_cpu="${LOOPS_PER_CPU:-2}"
cpus="${CPUS:-0-$(($(nproc) - 1))}"
race_trials="${RACE_TRIALS:-8}"
hold_ms="${HOLD_MS:-640-680}"
plan_ms="${PLAN_MS:-120-140}"
stalled_read="${STALLED_READ:-$root/build/native/ui/app/shell/libvelarin-stalled-read.so}"
goal_ms=1000
command -v taskset >/dev/null || { echo "taskset is needed (package util-linux)" >&2; exit 1; }
[[ -f "$stalled_read" ]] || { echo "libvelarin-stalled-read not built: run scripts/build.sh native first" >&2; exit 1; }

work="$(mktemp -d)"
loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
  loops=()
}
# The script's own exit only: a background child (the ten-second killer below, ended early) runs
# the inherited trap too when it is ended.
trap 'if [[ $BASHPID == "$$" ]]; then stop_loops; rm -rf "$work"; fi' EXIT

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
# Sends SIGTERM to the program and waits for its end, ten seconds at most: a program that does
# not end is killed (its exit then says 137). Sets status (its exit), ended (µs) and took (ms from
# the signal to the end).
term_and_wait() {  # pid
  local pid=$1 sent watchdog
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
}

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

run_counter() {  # counter [label processors]
  local counter="$1" label="${2:-$1}" on="${3:-$cpu}" key="$1${3:+-all}" extra
  local results="$work/results-$key" early="$work/early-$key" steps="$work/steps-$key"
  extra="$(counter_environment "$counter")"
  : >"$results"
  : >"$early"
  : >"$steps"
  echo "== energy counter: $label"
  printf '%-6s %12s %12s %6s\n' trial request_ms ended_ms exit
  for trial in $(seq "$trials"); do
    local home delay pid handlers status ended took log="$work/stderr-$counter-$trial"
    home="$(fresh_user "trial")"
    delay=$(( (RANDOM * 32768 + RANDOM) % (latest_ms + 1) ))
    # shellcheck disable=SC2086  # the counter's assignments, one word each
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$sample" VELARIN_END_TIMES=1 $extra \
      taskset -c "$on" "$program" --lang en >/dev/null 2>"$log" &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    handlers=1
    catches_term "$pid" || handlers=0
    term_and_wait "$pid"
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

  sort -n "$early" | awk -v trials="$trials" -v counter="$label counter" '
    { at[NR] = $1 }
    END {
      printf "%s: trials: %d; requests before the program had its handlers (ended by the signal, nothing written): %d", counter, trials, NR
      if (NR > 0) printf ", sent %d to %d ms after the start", at[1], at[NR]
      print ""
    }'
  summarize "$label counter" "$results" "$steps"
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
    local home delay pid status ended took served log="$work/stderr-$name-$trial" mark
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
    term_and_wait "$pid"
    served="window"
    grep -q 'fin : process end (elsewhere)' "$log" && served="watchdog"
    [[ -e "$mark" ]] || served="$served (no stalled read yet)"
    printf '%-6s %12s %12s %6s %s\n' "$trial" "$delay" "$took" "$status" "$served"
    echo "$took $status" >>"$results"
    end_steps "$log" "$ended" >>"$steps"
  done
  summarize "$name" "$results" "$steps"
}

# A number within "LOW-HIGH" (or the number itself), at random.
pick() {  # range
  local low="${1%-*}" high="${1#*-}"
  echo $((low + RANDOM % (high - low + 1)))
}

# Part 4: one start that switches to the power saver on a low battery, ended while the window's
# thread writes that change's journal line; its exit, whether the plan came back and the journal.
run_race() {
  local results="$work/race-results" steps="$work/race-steps"
  : >"$results"
  : >"$steps"
  echo "== the end during the plan's switch: journal write $hold_ms ms on the window's thread, plan writes $plan_ms ms"
  printf '%-6s %8s %8s %12s %6s %-12s %-9s %s\n' trial hold_ms plan_ms ended_ms exit plan_after put_back served_by
  for trial in $(seq "$race_trials"); do
    local home machine hold plan mark pid status ended took log="$work/stderr-race-$trial" after back served
    home="$(fresh_user "race")"
    machine="$home/machine"
    cp -r "$sample" "$machine"
    printf 'performance\n' >"$machine/sys/firmware/acpi/platform_profile"
    printf '20\n' >"$machine/sys/class/power_supply/BAT0/capacity"
    printf 'Discharging\n' >"$machine/sys/class/power_supply/BAT0/status"
    printf '0\n' >"$machine/sys/class/power_supply/AC/online"
    printf 'run_in_background=true\nauto_quiet=true\n' >"$home/.config/Velarin/preferences"
    hold="$(pick "$hold_ms")"
    plan="$(pick "$plan_ms")"
    mark="$home/run/journal-write"
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$machine" VELARIN_END_TIMES=1 \
      LD_PRELOAD="$stalled_read" VELARIN_STALL_FILE=/none VELARIN_STALL_WRITE_MARK="$mark" \
      VELARIN_STALL_WRITES="journal.log=${hold}x1,acpi/platform_profile=$plan" \
      "$program" --lang en >/dev/null 2>"$log" &
    pid=$!
    for _ in $(seq 600); do
      [[ -e "$mark" ]] && break
      sleep 0.05
    done
    sleep 0.02
    term_and_wait "$pid"
    after="$(tr -d '\n' <"$machine/sys/firmware/acpi/platform_profile")"
    back=no
    grep -q 'plan précédent restauré' "$home/.config/Velarin/journal.log" 2>/dev/null && back=journaled
    served="window"
    grep -q 'fin : process end (elsewhere)' "$log" && served="watchdog"
    [[ -e "$mark" ]] || served="$served (no switch yet)"
    printf '%-6s %8s %8s %12s %6s %-12s %-9s %s\n' "$trial" "$hold" "$plan" "$took" "$status" "$after" "$back" "$served"
    echo "$took $status $after $back" >>"$results"
    end_steps "$log" "$ended" >>"$steps"
  done
  awk '{ n++; if ($2 == 0 && $3 == "performance" && $4 == "journaled") good++ }
    END { printf "the race: %d of %d ended with 0, the plan put back and journaled (goal: all)\n", good + 0, n }' "$results"
  summarize "the race" "$results" "$steps"
}

# Busy loops: $1 of them on the processors $2.
start_loops() {  # count processors
  for _ in $(seq "$1"); do
    taskset -c "$2" bash -c 'while :; do :; done' &
    loops+=($!)
  done
}

prime_renderer
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
start_loops "$busy" "$cpu"
for counter in $counters; do run_counter "$counter"; done
if [[ "$rows" != none ]]; then
  for row in "${table[@]}"; do
    read -r name file page <<<"$row"
    if [[ -n "$rows" && " $rows " != *" $name "* ]]; then continue; fi
    run_row "$name" "$file" "$page"
  done
fi
stop_loops
if (( busy_trials > 0 )); then
  processors="$(taskset -c "$cpus" nproc)"
  start_loops $((processors * loops_per_cpu)) "$cpus"
  echo "== every processor busy: $((processors * loops_per_cpu)) busy loops on $processors processors ($cpus), load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
  trials_before="$trials"
  trials="$busy_trials"
  run_counter healthy "every processor busy, healthy" "$cpus"
  run_counter stalled "every processor busy, stalled" "$cpus"
  trials="$trials_before"
  stop_loops
fi
if (( race_trials > 0 )); then run_race; fi
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"

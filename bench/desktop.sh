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
#   - where gnome-system-monitor is installed, the same idle figures of it on this computer, for
#     comparison (it is not part of the set-up).
#
# Usage: bash bench/desktop.sh   (after scripts/build.sh native)
# Settings from the environment: SECONDS_IDLE (30; 0 measures the start-up only), WARMUP (5),
# RUNS (5), OVERLAY (0: also show the monitoring overlay when 1), BACKENDS ("software opengl"),
# VELARIN_UI (the program to measure; build/native's by default).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="${VELARIN_UI:-$root/build/native/ui/app/shell/velarin-ui}"
sample="$root/testdata/machines/thinkpad-x260"
[[ -x "$program" ]] || { echo "velarin-ui not built: run scripts/build.sh native first" >&2; exit 1; }

# On a virtual display of its own.
if [[ -z "${VELARIN_BENCH_DISPLAY:-}" ]]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 1; }
  VELARIN_BENCH_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" "$@"
fi

seconds="${SECONDS_IDLE:-30}"
warmup="${WARMUP:-5}"
runs="${RUNS:-5}"
overlay="${OVERLAY:-0}"
backends="${BACKENDS:-software opengl}"
tick="$(getconf CLK_TCK)"
work="$(mktemp -d)"
live_pid=""
cleanup() {
  [[ -n "$live_pid" ]] && kill "$live_pid" 2>/dev/null && wait "$live_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A fresh user: configuration folder and runtime folder of its own.
fresh_user() {
  local home="$work/home-$1"
  rm -rf "$home"
  mkdir -p "$home/.config/Velarin" "$home/run"
  chmod 700 "$home/run"
  printf 'run_in_background=true\noverlay=%s\n' "$([[ $overlay == 1 ]] && echo true || echo false)" \
    >"$home/.config/Velarin/preferences"
  printf 1 >"$home/.config/Velarin/notice-accepted"
  echo "$home"
}

# The environment of one backend.
backend_env() {
  case "$1" in
    software) echo "QT_QUICK_BACKEND=software" ;;
    opengl) echo "QSG_RHI_BACKEND=opengl" ;;
  esac
}

# Utime + stime, and the same of the reaped children, in clock ticks.
cpu_ticks() { awk '{print $14 + $15, $16 + $17}' "/proc/$1/stat"; }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# The voluntary context switches of each thread of the process, "thread count" a line (a thread
# that sleeps and wakes counts one each time).
thread_switches() {
  { grep -H '^voluntary_ctxt_switches' /proc/"$1"/task/*/status 2>/dev/null || true; } |
    awk -F'[/:]' '{print $5, $NF + 0}'
}
# The wake-ups between two such lists: each thread's increase, a thread started meanwhile whole
# (one that ended meanwhile is lost: a slight undercount, never a negative figure).
wakeups_between() {
  awk 'NR == FNR {before[$1] = $2; next} {n += $2 - (($1 in before) ? before[$1] : 0)} END {print n + 0}' "$1" "$2"
}

# One start on the sample machine: the milliseconds from start to first frame; the start-up steps
# of the run go to $work/steps.
first_frame_ms() {  # backend run
  local home started line="" entry="" log="$work/first-$2.log"
  home="$(fresh_user first)"
  # A log of its own, created here: the first read can never see another run's lines.
  rm -f "$log"
  : >"$log"
  started="$(date +%s%6N)"
  env $(backend_env "$1") HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$sample" \
    VELARIN_FIRST_FRAME=1 VELARIN_START_TIMES=1 "$program" --lang en 2>>"$log" &
  local pid=$!
  for _ in $(seq 200); do
    line="$(grep -m1 'premier rendu' "$log" || true)"
    [[ -n "$line" ]] && break
    sleep 0.1
  done
  # The rest of the start-up (after the first frame) is logged within moments.
  for _ in $(seq 20); do
    grep -q 'démarrage : handlers' "$log" && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -n "$line" ]] || { echo "no first frame" >&2; return 1; }
  entry="$(sed -n 's/^démarrage : entrée à \([0-9]*\)$/\1/p' "$log")"
  {
    [[ -n "$entry" ]] && echo "    loading, to the program's entry: $(( (entry - started) / 1000 )) ms"
    sed -n 's/^démarrage : \(.*\) \([0-9.]*\) ms (+\([0-9.]*\) ms)$/    \1: at \2 ms (+\3 ms)/p' "$log"
  } >"$work/steps"
  local frame="${line##* }"
  (( frame >= started )) || { echo "first frame before the start: $line" >&2; return 1; }
  echo $(( (frame - started) / 1000 ))
}

# Processor time, children's processor time, wake-ups a second and memory of process $1 over
# $seconds seconds, after $warmup.
measure() {  # pid
  local pid="$1" cpu0 cpu1 children0 children1 woken sum=0 max=0 n=0 rss
  sleep "$warmup"
  read -r cpu0 children0 < <(cpu_ticks "$pid")
  thread_switches "$pid" >"$work/switches-before"
  for _ in $(seq "$seconds"); do
    sleep 1
    rss="$(rss_kib "$pid")"
    sum=$((sum + rss)); n=$((n + 1)); (( rss > max )) && max=$rss
  done
  read -r cpu1 children1 < <(cpu_ticks "$pid")
  thread_switches "$pid" >"$work/switches-after"
  woken="$(wakeups_between "$work/switches-before" "$work/switches-after")"
  awk -v c=$((cpu1 - cpu0)) -v k=$((children1 - children0)) -v w="$woken" -v t="$tick" \
      -v s="$seconds" -v mean=$((sum / n)) -v max="$max" \
    'BEGIN { printf "%6.2f %% cpu  %5.2f %% children  %5.1f wake-ups/s  %6.1f MB mean  %6.1f MB max\n",
             100 * c / t / s, 100 * k / t / s, w / s, mean / 1024, max / 1024 }'
}

idle() {  # backend, machine root ("" for this computer), shown|hidden
  local home pid
  home="$(fresh_user idle)"
  local machine=()
  [[ -n "$2" ]] && machine=(VELARIN_SYSFS_ROOT="$2")
  env $(backend_env "$1") HOME="$home" XDG_RUNTIME_DIR="$home/run" "${machine[@]}" \
    "$program" --lang en --background 2>"$work/idle.log" &
  pid=$!
  # Once the first start holds the single-instance socket, a second start shows its hidden
  # window, which opens on the Supervision page (the request waits for the first's event loop).
  for _ in $(seq 100); do
    compgen -G "$home/run/velarin-*.sock" >/dev/null && break
    sleep 0.1
  done
  if [[ "$3" == shown ]]; then
    env HOME="$home" XDG_RUNTIME_DIR="$home/run" timeout 10 "$program" 2>/dev/null \
      || { echo "the second start did not hand over" >&2; kill "$pid"; return 1; }
  fi
  measure "$pid"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# The sample machine made live, for the whole run.
live="$work/live-machine"
bash "$root/bench/live-machine.sh" "$sample" "$live" &
live_pid=$!
for _ in $(seq 50); do
  [[ -f "$live/proc/stat" ]] && break
  sleep 0.1
done

echo "velarin-ui on a virtual display: $(nproc) processors, $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "program: $program"
for backend in $backends; do
  times=()
  for run in $(seq "$runs"); do times+=("$(first_frame_ms "$backend" "$run")"); done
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
done

# For comparison, a system monitor of the desktop's own on this computer, where one is installed.
if (( seconds == 0 )); then
  :
elif command -v gnome-system-monitor >/dev/null; then
  home="$(fresh_user gnome)"
  env HOME="$home" XDG_RUNTIME_DIR="$home/run" gnome-system-monitor 2>/dev/null &
  gsm=$!
  echo "gnome-system-monitor: idle ${seconds} s, this computer: $(measure "$gsm")"
  kill "$gsm" 2>/dev/null || true
  wait "$gsm" 2>/dev/null || true
else
  echo "gnome-system-monitor: not installed, no comparison"
fi

# What the desktop benchmarks share (sourced by desktop.sh, wake-ups.sh, first-frame.sh and
# end-request.sh): the program and the sample machine, a virtual display of their own, a fresh
# user for each start, the renderer answer a first start remembers, one start timed to its first
# frame, a program started shown or hidden, and its threads' names and wake-ups. The caller sets
# `work` (a folder of its own, or work_folders) before calling fresh_user, prime_renderer,
# first_frame_ms, start_program or own_display, and `overlay` (1: the overlay preference on) if it
# wants it.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${VELARIN_UI:-$root/build/native/ui/app/shell/velarin-ui}"
sample="$root/testdata/machines/thinkpad-x260"
[[ -x "$program" ]] || { echo "velarin-ui not built: run scripts/build.sh native first" >&2; exit 1; }

# On a virtual display of its own: the calling script starts again under xvfb-run.
if [[ -z "${VELARIN_BENCH_DISPLAY:-}" ]]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 1; }
  VELARIN_BENCH_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" "$@"
fi

# A fresh user: configuration folder (with this display's renderer answer once it is primed) and
# runtime folder of its own.
fresh_user() {
  local home="$work/home-$1"
  rm -rf "$home"
  mkdir -p "$home/.config/Velarin" "$home/run"
  chmod 700 "$home/run"
  printf 'run_in_background=true\noverlay=%s\n' "$([[ ${overlay:-0} == 1 ]] && echo true || echo false)" \
    >"$home/.config/Velarin/preferences"
  printf 1 >"$home/.config/Velarin/notice-accepted"
  if [[ -f "$(renderer_answer)" ]]; then cp "$(renderer_answer)" "$home/.config/Velarin/opengl-renderer"; fi
  echo "$home"
}

# The program keeps its renderer answer for one display (the display is part of what it is kept
# under): the answer of each display is a file of its own.
renderer_answer() { echo "$work/opengl-renderer-${DISPLAY:-none}"; }

# The renderer answer of a first start on this display ($DISPLAY), for every later start on it
# (fresh_user): a start with the answer of another display would ask again, as a first start.
prime_renderer() {
  local home
  home="$(fresh_user prime)"
  env HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$sample" "$program" --lang en \
    --background 2>/dev/null &
  local pid=$!
  for _ in $(seq 100); do
    [[ -f "$home/.config/Velarin/opengl-renderer" ]] && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [[ -f "$home/.config/Velarin/opengl-renderer" ]]; then
    cp "$home/.config/Velarin/opengl-renderer" "$(renderer_answer)"
  else
    echo "no renderer answer remembered on display ${DISPLAY:-none}: starts there ask again" >&2
  fi
}

# One start of the program on the sample machine, with the environment assignments given (a
# scene graph, say): the milliseconds from its start to its first frame; the start-up steps of the
# run go to $work/steps. The program is ended once the rest of its start-up is logged.
first_frame_ms() {  # assignment...
  local home started line="" entry="" log="$work/first-frame.log" pid
  home="$(fresh_user first)"
  # A log of its own, emptied here: the first read can never see another run's lines.
  : >"$log"
  started="$(date +%s%6N)"
  env "$@" HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$sample" \
    VELARIN_FIRST_FRAME=1 VELARIN_START_TIMES=1 "$program" --lang en 2>>"$log" &
  pid=$!
  for _ in $(seq 1000); do
    line="$(grep -m1 'premier rendu' "$log" || true)"
    [[ -n "$line" ]] && break
    sleep 0.01
  done
  # The rest of the start-up (after the first frame) is logged within moments.
  for _ in $(seq 20); do
    grep -q 'démarrage : later starts' "$log" && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -n "$line" ]] || { echo "no first frame from velarin-ui" >&2; return 1; }
  entry="$(sed -n 's/^démarrage : entrée à \([0-9]*\)$/\1/p' "$log")"
  {
    [[ -n "$entry" ]] && echo "    loading, to the program's entry: $(( (entry - started) / 1000 )) ms"
    sed -n 's/^démarrage : \(.*\) \([0-9.]*\) ms (+\([0-9.]*\) ms)$/    \1: at \2 ms (+\3 ms)/p' "$log"
  } >"$work/steps"
  local frame="${line##* }"
  (( frame >= started )) || { echo "first frame before the start: $line" >&2; return 1; }
  echo $(( (frame - started) / 1000 ))
}

# The processors' busy and total clock ticks so far (/proc/stat's first line).
cpu_ticks() { awk '/^cpu / { busy = $2 + $3 + $4 + $7 + $8 + $9; print busy, busy + $5 + $6; exit }' /proc/stat; }

# The environment of one backend.
backend_env() {
  case "$1" in
    software) echo "QT_QUICK_BACKEND=software" ;;
    opengl) echo "QSG_RHI_BACKEND=opengl" ;;
  esac
}

# The name of each thread of the process, "thread name" a line.
thread_names() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s\n' "${task##*/}" "$(tr ' ' '_' <"$task/comm" 2>/dev/null || echo gone)"
  done
}

# The processor time of each thread of the process in nanoseconds, "thread time" a line: the
# scheduler's own count, where /proc/PID/stat counts whole clock ticks (10 ms, a tenth of what
# a quiet program spends in 30 s).
thread_runtimes() {
  { grep -H '' /proc/"$1"/task/*/schedstat 2>/dev/null || true; } | awk -F'[/: ]' '{print $5, $7}'
}
# The voluntary context switches of each thread of the process, "thread count" a line (a thread
# that sleeps and wakes counts one each time).
thread_switches() {
  { grep -H '^voluntary_ctxt_switches' /proc/"$1"/task/*/status 2>/dev/null || true; } |
    awk -F'[/:]' '{print $5, $NF + 0}'
}
# The increase between two such lists (wake-ups, processor time): each thread's increase, a
# thread started meanwhile whole (one that ended meanwhile is lost: a slight undercount, never a
# negative figure).
increase_between() {
  awk 'NR == FNR {before[$1] = $2; next} {n += $2 - (($1 in before) ? before[$1] : 0)} END {print n + 0}' "$1" "$2"
}

# The wall clock in nanoseconds.
now_ns() { date +%s%N; }
# The seconds between two now_ns readings, as a decimal: the time that really passed between the
# two readings of the counters, by which their increases are divided (the readings themselves and
# the memory samples between them take time of their own on a busy machine).
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'; }
# Sleeps one second at a time until the wall clock passes $1 (now_ns), running the command given
# after each second (a memory sample): the measurement lasts $seconds however long the samples take.
each_second_until() {  # deadline command...
  local deadline="$1"
  shift
  while (( $(now_ns) < deadline )); do
    sleep 1
    "$@"
  done
}

# Starts the program in the background on machine root $2 ("" for this computer), with backend $1
# ("" for none named), and shows its window ($3 shown) or leaves it in the notification area
# (hidden); $4 is the page to open (the Supervision page when empty). Its pid goes to $started; its
# standard error to $program_log when set.
start_program() {  # backend, machine root, shown|hidden, page
  local home
  home="$(fresh_user "idle-$RANDOM")"
  local machine=() page=()
  [[ -n "$2" ]] && machine=(VELARIN_SYSFS_ROOT="$2")
  [[ -n "${4:-}" ]] && page=(VELARIN_OPEN_PAGE="$4")
  env $(backend_env "$1") HOME="$home" XDG_RUNTIME_DIR="$home/run" "${machine[@]}" "${page[@]}" \
    "$program" --lang en --background 2>"${program_log:-$work/idle.log}" &
  started=$!
  local pid=$started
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
}

# Makes `work` (a folder of its own) and `machines` (the live machine copies' folder), and ends at
# exit what the script left running (the pids in `background`, the X servers of own_display) and
# removes both folders. The copies live in memory where the system has a memory file system, as
# the kernel's own files do: a copy on disk would make every read also write the file's access time.
background=""
x_servers=""
work_folders() {
  work="$(mktemp -d)"
  if [[ -d /dev/shm && -w /dev/shm ]]; then machines="$(mktemp -d -p /dev/shm)"; else machines="$work/machines"; fi
  mkdir -p "$machines"
  trap end_background EXIT
}
end_background() {
  for pid in $background $x_servers; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  rm -rf "$work" "$machines"
}

# A copy of the machine folder $1 at $2 that bench/live-machine.sh keeps live until the end.
live_copy() {  # source folder
  bash "$root/bench/live-machine.sh" "$1" "$2" &
  background+=" $!"
  for _ in $(seq 100); do
    [[ -f "$2/proc/stat" ]] && break
    sleep 0.1
  done
}

# A virtual display of its own for one program, so that its X server's processor time is the
# program's: the display's name goes to $display, the server's pid to $display_pid.
own_display() {
  local number="$work/display-$RANDOM"
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  display_pid=$!
  x_servers+=" $display_pid"
  for _ in $(seq 100); do
    [[ -s "$number" ]] && break
    sleep 0.1
  done
  [[ -s "$number" ]] || { echo "no virtual display" >&2; return 1; }
  display=":$(head -n1 "$number")"
}

# A bare Qt Quick window (bench/reference/bare_window.cpp, built with the benchmarks) with $1 cards
# of $2 changing figures on a virtual display of its own and the software scene graph, the floor
# of the toolkit: its pid goes to $started and the display's server to $display_pid. False, with a
# line on standard output, when it is not built.
bare_window="$root/build/native/bench/velarin-bench-bare-window"
start_bare_window() {  # cards texts
  if [[ ! -x "$bare_window" ]]; then
    echo "no $bare_window (scripts/build.sh native velarin-bench-bare-window builds it): no toolkit floor"
    return 1
  fi
  own_display || return 1
  env DISPLAY="$display" QT_QUICK_BACKEND=software "$bare_window" "$1" "$2" >/dev/null 2>&1 &
  started=$!
}

# What the desktop benchmarks share (sourced by desktop.sh and first-frame.sh): the program and
# the sample machine, a virtual display of their own, a fresh user for each start, the renderer
# answer a first start remembers and one start timed to its first frame. The caller sets `work`
# (a folder of its own) before calling fresh_user, prime_renderer or first_frame_ms, and
# `overlay` (1: the overlay preference on) if it wants it.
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

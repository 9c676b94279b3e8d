#!/usr/bin/env bash
# Figures of the desktop program as a user runs it, on a virtual display (Xvfb), with the
# software scene graph and with OpenGL (Mesa's llvmpipe under Xvfb):
#   - start to first frame: from the moment the program is started to the main window's first
#     frame on screen (the System page), on the sample machine; the median of RUNS starts;
#   - idle: processor time (% of one core) and resident memory of the program over SECONDS
#     seconds with the Supervision page open, after WARMUP seconds, once on the sample machine
#     (its counters stand still) and once on this computer (live counters). The processor time
#     of the program's child processes (the system report's tools) is given apart. The cards'
#     curves span 60 s: until they are full the window redraws once a second even on the
#     sample machine; WARMUP=65 measures the state after that.
#
# Usage: bash bench/desktop.sh   (after scripts/build.sh native)
# Settings from the environment: SECONDS_IDLE (30), WARMUP (5), RUNS (5), OVERLAY (0: also show
# the monitoring overlay when 1), BACKENDS ("software opengl").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
program="$root/build/native/ui/app/shell/velarin-ui"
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
trap 'rm -rf "$work"' EXIT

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

first_frame_ms() {  # backend
  local home started line
  home="$(fresh_user first)"
  started="$(date +%s%6N)"
  env $(backend_env "$1") HOME="$home" XDG_RUNTIME_DIR="$home/run" VELARIN_SYSFS_ROOT="$sample" \
    VELARIN_FIRST_FRAME=1 "$program" --lang en 2>"$work/first.log" &
  local pid=$!
  for _ in $(seq 200); do
    line="$(grep -m1 'premier rendu' "$work/first.log" || true)"
    [[ -n "$line" ]] && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -n "$line" ]] || { echo "no first frame" >&2; return 1; }
  echo $(( (${line##* } - started) / 1000 ))
}

idle() {  # backend, machine root ("" for this computer)
  local home pid cpu0 cpu1 sum=0 max=0 n=0 rss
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
  env HOME="$home" XDG_RUNTIME_DIR="$home/run" timeout 10 "$program" 2>/dev/null \
    || { echo "the second start did not hand over" >&2; kill "$pid"; return 1; }
  sleep "$warmup"
  read -r cpu0 children0 < <(cpu_ticks "$pid")
  for _ in $(seq "$seconds"); do
    sleep 1
    rss="$(rss_kib "$pid")"
    sum=$((sum + rss)); n=$((n + 1)); (( rss > max )) && max=$rss
  done
  read -r cpu1 children1 < <(cpu_ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v c=$((cpu1 - cpu0)) -v k=$((children1 - children0)) -v t="$tick" -v s="$seconds" \
      -v mean=$((sum / n)) -v max="$max" \
    'BEGIN { printf "%6.2f %% cpu  %5.2f %% children  %6.1f MB mean  %6.1f MB max\n",
             100 * c / t / s, 100 * k / t / s, mean / 1024, max / 1024 }'
}

echo "velarin-ui on a virtual display: $(nproc) processors, $(uname -r)"
for backend in $backends; do
  times=()
  for _ in $(seq "$runs"); do times+=("$(first_frame_ms "$backend")"); done
  median="$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}')"
  echo "$backend: start to first frame (sample machine): median ${median} ms of ${times[*]}"
  echo "$backend: idle ${seconds} s, Supervision page, sample machine: $(idle "$backend" "$sample")"
  echo "$backend: idle ${seconds} s, Supervision page, this computer:  $(idle "$backend" "")"
done

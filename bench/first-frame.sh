#!/usr/bin/env bash
# Start to first pixels side by side with gnome-system-monitor, on a virtual display (Xvfb),
# both measured the same way: RUNS starts of each (10), interleaved (velarin-ui, then the peer,
# and again), so that both see the same load. Each start is timed by velarin-bench-first-pixels
# (bench/tools/first_pixels.cpp, built with the benchmarks), which starts the program and takes
# the moment the X server reports the first drawing in its window (the X Damage extension) that
# leaves more than its background: velarin-ui's main window on the System page of the sample
# machine, with the renderer answer a first start remembers as a user's later starts do;
# gnome-system-monitor's window on its resources tab. Each start has a session bus of its own
# (dbus-run-session), as in a desktop session, and a fresh user. Prints both medians, their
# ratio, the machine's load during the run (the load average before and after, and how busy its
# processors were over the run), the program's own count of its first frame handed to the
# display, and where its last start went (VELARIN_START_TIMES).
#
# With BEFORE set to another build of the program (an earlier commit's velarin-ui), that build
# starts too, in the same rounds, and its median and ratio are printed beside: a change's before
# and after under the same load.
#
# Usage: bash bench/first-frame.sh   (after scripts/build.sh native)
# Settings from the environment: RUNS (10), BACKEND ("": none named; software; opengl),
# VELARIN_UI (the program to measure; build/native's by default), BEFORE (none).
set -euo pipefail
source "$(dirname "$0")/common.sh"

runs="${RUNS:-10}"
backend="${BACKEND:-}"
before="${BEFORE:-}"
[[ -z "$before" || -x "$before" ]] || { echo "BEFORE is not a program: $before" >&2; exit 1; }
first_pixels="$root/build/native/bench/velarin-bench-first-pixels"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[[ -x "$first_pixels" ]] || { echo "no $first_pixels: run scripts/build.sh native first" >&2; exit 1; }
command -v gnome-system-monitor >/dev/null || { echo "gnome-system-monitor is needed (scripts/setup.sh)" >&2; exit 1; }

backend_env=()
case "$backend" in
  software) backend_env=(QT_QUICK_BACKEND=software) ;;
  opengl) backend_env=(QSG_RHI_BACKEND=opengl) ;;
esac

# One start, timed to its window's first pixels, on a session bus of its own: the milliseconds.
# $1 names the user, $2 the window's title; the rest is the command with its environment.
first_pixels_ms() {  # user title assignment... program argument...
  local home title="$2" log="$work/pixels.log"
  home="$(fresh_user "$1")"
  shift 2
  if ! dbus-run-session -- env HOME="$home" XDG_RUNTIME_DIR="$home/run" GSETTINGS_BACKEND=keyfile \
      NO_AT_BRIDGE=1 "$@" 2>"$log" >"$work/ms"; then
    grep -v '^dbus-daemon' "$log" >&2 || true
    return 1
  fi
  cat "$work/ms"
}

ours_ms() {
  first_pixels_ms first Velarin "${backend_env[@]}" VELARIN_SYSFS_ROOT="$sample" VELARIN_FIRST_FRAME=1 \
    VELARIN_START_TIMES=1 "$first_pixels" Velarin 20000 1000 "${1:-$program}" --lang en || return 1
  [[ -n "${1:-}" ]] || cp "$work/pixels.log" "$work/ours.log"
}
peer_ms() { first_pixels_ms peer "System Monitor" "$first_pixels" "System Monitor" 20000 1000 gnome-system-monitor -r; }

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

echo "start to first pixels on a virtual display: $(nproc) processors, $(uname -r)"
echo "program: $program (scene graph: ${backend:-none named})"
prime_renderer
# One unmeasured start of each: the files both read are then in the page cache, as for the others.
ours_ms >/dev/null
peer_ms >/dev/null
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
read -r busy0 total0 < <(cpu_ticks)
ours=() theirs=() own=() earlier=()
# A start that gives no figure ends the run: an empty figure would count as 0 ms in the median.
measured() {
  local ms
  ms="$("$@")" && [ -n "$ms" ] || { echo "first-frame: $1 gave no figure" >&2; exit 1; }
  echo "$ms"
}
for _ in $(seq "$runs"); do
  ours+=("$(measured ours_ms)") || exit 1
  # The program's own count: its first frame handed to the display, from the same start.
  own+=("$(awk -v s="$(sed -n 's/^démarrage : entrée à \([0-9]*\)$/\1/p' "$work/ours.log")" \
    '/^premier rendu : / { if (s != "") printf "%d", ($4 - s) / 1000; exit }' "$work/ours.log")")
  theirs+=("$(measured peer_ms)") || exit 1
  if [[ -n "$before" ]]; then earlier+=("$(measured ours_ms "$before")") || exit 1; fi
done
read -r busy1 total1 < <(cpu_ticks)
mine="$(median "${ours[@]}")"
peer="$(median "${theirs[@]}")"
echo "velarin-ui, start to first pixels:            median ${mine} ms of ${ours[*]}"
echo "gnome-system-monitor, start to first pixels:  median ${peer} ms of ${theirs[*]}"
awk -v a="$mine" -v b="$peer" 'BEGIN { printf "ratio: %.2fx (goal: at most 0.40x on a quiet machine, and under 500 ms)\n", a / b }'
if [[ -n "$before" ]]; then
  echo "before ($before), start to first pixels: median $(median "${earlier[@]}") ms of ${earlier[*]}"
  awk -v a="$(median "${earlier[@]}")" -v b="$peer" 'BEGIN { printf "before: ratio %.2fx\n", a / b }'
fi
awk -v b=$((busy1 - busy0)) -v t=$((total1 - total0)) -v n="$(nproc)" -v before="$load_before" \
    -v after="$(cut -d' ' -f1-3 /proc/loadavg)" \
  'BEGIN { printf "load during the run: load average %s before, %s after; processors %.0f %% busy (%.1f of %d)\n",
           before, after, (t > 0 ? 100 * b / t : 0), (t > 0 ? n * b / t : 0), n }'
echo "velarin-ui's own count, its entry to its first frame handed to the display: median $(median "${own[@]}") ms"
echo "where velarin-ui's last start went:"
sed -n 's/^démarrage : \(.*\) \([0-9.]*\) ms (+\([0-9.]*\) ms)$/    \1: at \2 ms (+\3 ms)/p' "$work/ours.log"

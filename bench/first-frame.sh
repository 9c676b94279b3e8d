#!/usr/bin/env bash
# Start to first frame side by side with gnome-system-monitor, on a virtual display (Xvfb):
# RUNS starts of each (10), interleaved (velarin-ui, then the peer, and again), so that both see
# the same load. velarin-ui: from the moment it is started to the main window's first frame on
# screen (the System page of the sample machine, VELARIN_FIRST_FRAME), with the renderer answer a
# first start remembers, as a user's later starts do. gnome-system-monitor (resources tab): from
# the moment it is started to its window mapped (the map event as it arrives, from xev), which is
# before its first paint. Prints both medians, the ratio of the medians and where velarin-ui's
# last start went (VELARIN_START_TIMES). gnome-system-monitor and x11-utils (xev, xwininfo) are
# installed here when missing (the benchmark's own needs, not the project's set-up).
#
# Usage: bash bench/first-frame.sh   (after scripts/build.sh native)
# Settings from the environment: RUNS (10), BACKEND ("": none named; software; opengl),
# VELARIN_UI (the program to measure; build/native's by default).
set -euo pipefail
source "$(dirname "$0")/common.sh"

runs="${RUNS:-10}"
backend="${BACKEND:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

missing=()
command -v gnome-system-monitor >/dev/null || missing+=(gnome-system-monitor)
{ command -v xwininfo && command -v xev; } >/dev/null || missing+=(x11-utils)
if (( ${#missing[@]} )) && [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null 2>&1 || true
fi
command -v gnome-system-monitor >/dev/null && command -v xwininfo >/dev/null && command -v xev >/dev/null ||
  { echo "gnome-system-monitor, xev and xwininfo (x11-utils) are needed" >&2; exit 1; }

backend_env=()
case "$backend" in
  software) backend_env=(QT_QUICK_BACKEND=software) ;;
  opengl) backend_env=(QSG_RHI_BACKEND=opengl) ;;
esac

# One start of gnome-system-monitor (resources tab): milliseconds to its window mapped. The map
# is timed as it happens: xev reports every window mapped on the root (no window manager, so the
# peer's window is the root's own child), each stamped on arrival; the peer's is the one named
# "System Monitor".
peer_ms() {
  local home started pid xev reader stamp id ms=""
  home="$(fresh_user peer)"
  rm -f "$work/xev" "$work/maps"
  mkfifo "$work/xev"
  stdbuf -oL xev -root -event substructure >"$work/xev" &
  xev=$!
  # The second line of a MapNotify event names the window mapped.
  while IFS= read -r line; do
    case "$line" in
      MapNotify*) stamp="$(date +%s%6N)" ;;
      *"event "*", window "*) [[ -n "${stamp:-}" ]] && { id="${line##*, window }"; echo "$stamp ${id%%,*}"; stamp=""; } ;;
    esac
  done <"$work/xev" >"$work/maps" &
  reader=$!
  sleep 0.3  # xev has chosen its events
  started="$(date +%s%6N)"
  env HOME="$home" XDG_RUNTIME_DIR="$home/run" GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 \
    gnome-system-monitor -r >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 200); do
    while read -r stamp id; do
      if xwininfo -id "$id" 2>/dev/null | grep -q '"System Monitor"'; then
        ms=$(( (stamp - started) / 1000 ))
        break 2
      fi
    done <"$work/maps"
    sleep 0.05
  done
  kill "$pid" "$xev" 2>/dev/null || true
  wait "$pid" "$xev" "$reader" 2>/dev/null || true
  [[ -n "$ms" ]] || { echo "no window from gnome-system-monitor" >&2; return 1; }
  echo "$ms"
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

echo "start to first frame on a virtual display: $(nproc) processors, $(uname -r), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "program: $program (scene graph: ${backend:-none named})"
prime_renderer
# One unmeasured start of each: the files both read are then in the page cache, as for the others.
first_frame_ms "${backend_env[@]}" >/dev/null
peer_ms >/dev/null
ours=() theirs=()
for _ in $(seq "$runs"); do
  ours+=("$(first_frame_ms "${backend_env[@]}")")
  theirs+=("$(peer_ms)")
done
mine="$(median "${ours[@]}")"
peer="$(median "${theirs[@]}")"
echo "velarin-ui, start to first frame:              median ${mine} ms of ${ours[*]}"
echo "gnome-system-monitor, start to mapped window:  median ${peer} ms of ${theirs[*]}"
awk -v a="$mine" -v b="$peer" 'BEGIN { printf "ratio: %.2fx (goal: at most 0.50x, and under 500 ms)\n", a / b }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "where velarin-ui's last start went:"
cat "$work/steps"

# What the desktop benchmarks share (sourced by desktop.sh and first-frame.sh): the program and
# the sample machine, a virtual display of their own, a fresh user for each start and the renderer
# answer a first start remembers. The caller sets `work` (a folder of its own) before calling
# fresh_user or prime_renderer, and `overlay` (1: the overlay preference on) if it wants it.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${VELARIN_UI:-$root/build/native/ui/app/shell/velarin-ui}"
sample="$root/testdata/machines/thinkpad-x260"
[[ -x "$program" ]] || { echo "velarin-ui not built: run scripts/build.sh native first" >&2; exit 1; }

# On a virtual display of its own: the calling script starts again under xvfb-run.
if [[ -z "${VELARIN_BENCH_DISPLAY:-}" ]]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (package xvfb)" >&2; exit 1; }
  VELARIN_BENCH_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" "$@"
fi

# A fresh user: configuration folder and runtime folder of its own.
fresh_user() {
  local home="$work/home-$1"
  rm -rf "$home"
  mkdir -p "$home/.config/Velarin" "$home/run"
  chmod 700 "$home/run"
  printf 'run_in_background=true\noverlay=%s\n' "$([[ ${overlay:-0} == 1 ]] && echo true || echo false)" \
    >"$home/.config/Velarin/preferences"
  printf 1 >"$home/.config/Velarin/notice-accepted"
  if [[ -f "$work/opengl-renderer" ]]; then cp "$work/opengl-renderer" "$home/.config/Velarin/"; fi
  echo "$home"
}

# The renderer answer of a first start on this display, for every later start (fresh_user).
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
    cp "$home/.config/Velarin/opengl-renderer" "$work/"
  fi
}

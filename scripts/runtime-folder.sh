# Sourced by the scripts that build and test. Without a session (no XDG_RUNTIME_DIR: signed in
# through su or sudo, a container, CI), the Qt programs that the build and the tests start (test
# discovery runs each test program) would fall back to /tmp/runtime-<user>, a name that another
# user of /tmp can take first. They get a folder of the user's own in the build folder instead.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/runtime"
  export XDG_RUNTIME_DIR
  mkdir -p "$(dirname "$XDG_RUNTIME_DIR")"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

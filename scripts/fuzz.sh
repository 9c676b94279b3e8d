#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, address sanitizer) and runs each for a bounded time,
# starting from its seed corpus. FUZZ_SECONDS sets the time per harness (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
ls fuzz/*.cpp >/dev/null 2>&1 || exit 0
scripts/build.sh fuzz
status=0
for src in fuzz/*.cpp; do
  name="$(basename "$src" .cpp)"
  # The corpus, the log and any reproducer, in a folder of this run's own.
  work="$(mktemp -d)"
  mkdir "$work/corpus"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/corpus/"
  echo "fuzz: $name for ${seconds}s"
  if ! "build/fuzz/fuzz/velarin-fuzz-$name" -max_total_time="$seconds" -rss_limit_mb=2048 \
       -print_final_stats=0 -artifact_prefix="$work/crash-" "$work/corpus" >"$work/log" 2>&1; then
    echo "fuzz: $name FAILED"; tail -40 "$work/log"; status=1
    # Kept for the reproducers.
    ls "$work"/crash-* 2>/dev/null | sed "s/^/fuzz: reproducer /" || true
  else
    echo "fuzz: $name passed ($(grep -c '^#' "$work/log" || true) status lines)"
    rm -rf "$work"
  fi
done
exit $status

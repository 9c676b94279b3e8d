#!/usr/bin/env bash
# Installs what is missing, builds both targets and runs every test: native, the monitoring
# threads under ThreadSanitizer, the library's, console program's and desktop core's tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, Windows under Wine, then each fuzz harness for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/utf8-locale.sh
source scripts/runtime-folder.sh
scripts/setup.sh
jobs="${JOBS:-$(nproc)}"

scripts/build.sh native
scripts/build.sh windows

status=0
ctest --preset native -j "$jobs" || status=1

# Threads under ThreadSanitizer: the monitoring (workers, channels, shared slots, bounded joins),
# with the threaded tests again a few times over, the service's socket server with its signal
# handling, and the child runs. About three minutes from cold on two cores.
scripts/build.sh native-tsan
tsan_tests=build/native-tsan/ui/app/core/velarin-ui-monitor-tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
timeout 300 "$tsan_tests" --gtest_brief=1 || status=1
timeout 300 "$tsan_tests" --gtest_brief=1 --gtest_repeat=20 \
  --gtest_filter='MonitorRuntime.*:MonitorStop.*:StalledSources.*:EndWatchdog.*:Channel.*:SampleMachine.*:ReaderLoop.*:ReportLoop.*:ReadingTurns.*:OffWindow.*:ProgramEnd.*' || status=1
# The service: its signal handler and socket server, end to end.
timeout 300 build/native-tsan/cli/tests/velarin-cli-platform-tests --gtest_brief=1 || status=1
# The child runs, which the end of the program ends from its own thread, and their keepers; the
# Linux system report's sources, read by their workers.
timeout 300 build/native-tsan/hal/tests/velarin-hal-platform-tests --gtest_brief=1 \
  --gtest_filter='PosixProcess.*:Keepers.*:ReportSources.*:LinuxSystemReport.*' || status=1
unset TSAN_OPTIONS

# The library, the console program and the desktop core under AddressSanitizer and
# UndefinedBehaviorSanitizer (preset native-asan): the first fault or leak ends the program with
# a report. Each program runs whole, once, within ten minutes.
scripts/build.sh native-asan
export ASAN_OPTIONS="halt_on_error=1 detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1"
for program in hal/tests/velarin-hal-tests hal/tests/velarin-hal-platform-tests \
               cli/tests/velarin-cli-tests cli/tests/velarin-cli-platform-tests \
               ui/app/core/velarin-ui-core-tests ui/app/core/velarin-ui-monitor-tests; do
  timeout 600 "build/native-asan/$program" --gtest_brief=1 || { echo "native-asan: $program FAILED"; status=1; }
done
unset ASAN_OPTIONS UBSAN_OPTIONS

# A fresh Wine prefix for this run, created once here so the tests do not race to create it.
wine_run="$(mktemp -d "${TMPDIR:-/tmp}/velarin-wine.XXXXXX")"
WINEPREFIX="$wine_run/prefix"
mkdir -m 700 "$WINEPREFIX"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
# Wine's own background processes (services.exe, explorer.exe …) start with the first program of
# the prefix and inherit its output. Keep one idle program alive for the whole run, started here
# with no link to ctest's output, so those processes never hold ctest's pipes open.
anchor="$wine_run/anchor"
mkfifo "$anchor"
cleanup() {
  exec 9>&- 2>/dev/null || true
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$wine_run"
}
trap cleanup EXIT
wineserver -p >/dev/null 2>&1 || true
DISPLAY= wineboot -i >/dev/null 2>&1 || true
DISPLAY= wine cmd.exe <"$anchor" >/dev/null 2>&1 &
exec 9>"$anchor"

ctest --preset windows -j "$jobs" || status=1

if [ -x scripts/fuzz.sh ] && [ "${VELARIN_SKIP_FUZZ:-}" != 1 ]; then
  scripts/fuzz.sh || status=1
fi
exit $status

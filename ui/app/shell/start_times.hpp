#pragma once
// Where the desktop program's start-up time goes. With VELARIN_START_TIMES set in the environment,
// each step of the start-up writes one line on standard error when it ends:
//   "démarrage : <step> <ms since the program's entry> ms (+<ms of the step> ms)"
// after a first line with the moment of the entry, in microseconds since 1970 (UTC):
//   "démarrage : entrée à <µs>"
// and nothing otherwise. bench/desktop.sh prints them beside its first-frame figure.

namespace velarin::ui {

// The program's entry: the clock of the lines starts here.
void start_times_begin();
// The step that has just ended (a plain ASCII name).
void start_times_step(const char* step);

}  // namespace velarin::ui

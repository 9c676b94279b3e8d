#pragma once
// Where the desktop program's start-up and end time goes.
//
// With VELARIN_START_TIMES set in the environment, each step of the start-up writes one line on
// standard error when it ends:
//   "démarrage : <step> <ms since the program's entry> ms (+<ms of the step> ms)"
// after a first line with the moment of the entry, in microseconds since 1970 (UTC):
//   "démarrage : entrée à <µs>"
// and nothing otherwise. bench/desktop.sh prints them beside its first-frame figure.
//
// With VELARIN_START_TIMES set, a later showing of the main window that makes it anew (it is
// released while hidden) does the same from the moment it was asked for:
//   "affichage : <step> <ms since the request> ms (+<ms of the step> ms)"
//
// With VELARIN_END_TIMES set, each step of the end does the same, counted from the end request
// (a signal, the end of the session, as soon as the program saw it), or, after Quit or a close of
// the main window, from the moment the end began, whichever thread did the step; a step done
// without the window's thread (the watchdog's, or inside the process's exit) is marked so:
//   "fin : demande à <µs>"
//   "fin : <step> <ms since the request> ms (+<ms since the line before> ms)"
//   "fin : <step> (elsewhere) <ms since the request> ms (+<ms since the line before> ms)"
// bench/end-request.sh prints them beside the time each end took.

#include "velarin/ui/desktop/program_end.hpp"

#include <chrono>
#include <string_view>

namespace velarin::ui {

// The program's entry: the clock of the start-up's lines starts here. Reads both variables.
void start_times_begin();
// The step of the start-up that has just ended (a plain ASCII name).
void start_times_step(const char* step);

// A showing of the main window that makes it anew begins: its clock starts here.
void show_times_begin();
// The step of that showing that has just ended (a plain ASCII name).
void show_times_step(const char* step);

// The step of the end that has just ended (a plain ASCII name), done in `form`, the end counted
// from `requested`. From any thread.
void end_times_step(std::string_view step, EndForm form, std::chrono::steady_clock::time_point requested);

}  // namespace velarin::ui

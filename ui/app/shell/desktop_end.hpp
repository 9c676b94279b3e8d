#pragma once
// The program's end (velarin/ui/desktop/program_end.hpp) as the desktop program sets it up: the
// watchdog that serves a request the window's thread has not served in time, the process ended
// without taking its objects apart, the toolkit's own exit during the end (the display gone)
// turned into the end's, the windows taken off the screen from another thread by closing the
// display connection, and the end's times (VELARIN_END_TIMES).

#include "velarin/ui/desktop/program_end.hpp"

#include <memory>

namespace velarin::ui {

// Made once, before anything can ask for the end; never destroyed (the process ends through it).
std::shared_ptr<ProgramEnd> make_desktop_end();

// Once the toolkit has its display connection: from another thread, the windows go off the
// screen with it (X11; elsewhere they stay until the process is gone).
void close_display_elsewhere(ProgramEnd& end);

}  // namespace velarin::ui

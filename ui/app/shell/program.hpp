#pragma once
// The desktop program's entry (main.cpp calls it): the single-instance check, the requests to end
// from outside, the toolkit, the application, the event loop.

namespace velarin::ui {

// velarin-ui's entry: the single-instance check, the requests to end from outside (signals, the
// end of the session), the toolkit, the application, the event loop. Such a request ends the
// program as Quit does. The exit status: 0 after Quit, after a request to end and when another
// instance was asked to show itself, 1 when the toolkit fails ("Error: " and its description on
// standard error). Once the application exists, the process ends here after its orderly end,
// without returning.
int run_desktop_program(int argc, char** argv);

}  // namespace velarin::ui

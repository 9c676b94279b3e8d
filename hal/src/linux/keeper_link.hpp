// The program's link to its keeper (keeper_protocol.hpp): the program `velarin-keeper` beside this
// program's executable, started by posix_spawn at the first run (nothing of this process's memory
// is copied) and started anew when it is found gone. Safe from any thread.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "child_run.hpp"
#include "velarin/hal/process.hpp"

namespace velarin::hal {

// Has the keeper start a run keeper with `descriptors` (in the order of keeper::RunDescriptor; the
// working folder may be left out). The run keeper answers on the run's socket. A keeper that does
// not take the request before `until` gives ProcessError::TimedOut (without a message).
std::optional<ProcessError> start_run_keeper(std::span<const int> descriptors,
                                             std::optional<RunClock::time_point> until);

// Has the keeper end what runs left running (not what they let go), when it runs. Never waits.
void end_what_runs_left();

// Where the keeper program is looked for: beside this program's executable.
std::string keeper_program_path();

}  // namespace velarin::hal

// Starting a program that the desktop program does not wait for (opening a file in the user's
// default application).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {

// Starts `program` with the argument vector (never through a shell), inheriting no handle, and
// returns once it has started; the error is the system's text. On Linux a bare name is looked
// up in PATH.
IoResult<void> start_detached(std::string_view program, std::span<const std::string> arguments);

}  // namespace velarin::ui

// The service run of the Linux stand-in: the socket server in the foreground until SIGTERM or
// SIGINT.
#pragma once

#include "serving.hpp"

#include <functional>
#include <ostream>
#include <string>

namespace velarin::cli::posix {

// Serves `path` until SIGTERM or SIGINT, then removes the socket. Returns 0 after a clean stop,
// 1 (with "erreur : …" on `err`) when the socket cannot be set up. `on_ready` runs once the
// socket listens and the stop signals are handled. A stop signal ends the run within the time a
// request takes to handle, whatever the server waits for. One run at a time per process: the
// signals are the process's.
int run_socket_service(const std::string& path, const RequestHandler& handler, std::ostream& err,
                       const std::function<void()>& on_ready = {});

}  // namespace velarin::cli::posix

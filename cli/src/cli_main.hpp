// The console program's entry point: argument dispatch, the `detect` and `profiles` commands,
// the `service` command and the service run.
#pragma once

#include "service.hpp"

#include "velarin/hal/identity.hpp"

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace velarin::cli {

struct CliOptions {
    std::string profiles_dir = "profiles";
    std::optional<std::string> out;
    std::optional<std::string> service_action;
};

// What a run reaches outside the program. `platform_environment` gives the real machine, the
// real service manager and the standard streams; tests replace parts of it.
struct CliEnvironment {
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
    std::function<hal::HalResult<hal::MachineIdentity>()> read_identity;
    std::function<ServiceResult(std::ostream&)> install_service;
    std::function<ServiceResult(std::ostream&)> uninstall_service;
    std::function<int(std::ostream&)> run_service;
};

CliEnvironment platform_environment(std::ostream& out, std::ostream& err);

// Runs one command; `args` excludes the program name. Returns the exit code: 0 success,
// 1 failure, 2 usage error.
int cli_main(std::span<const std::string> args, const CliEnvironment& env);

}  // namespace velarin::cli

// The Windows service VelarinHal: its registration with the Service Control Manager and its run
// time. On Linux the run time is a foreground server on the keyboard socket and the registration
// is refused (there is no service manager to register with).
#pragma once

#include <expected>
#include <ostream>
#include <string>

namespace velarin::cli {

inline constexpr char SERVICE_NAME[] = "VelarinHal";
inline constexpr wchar_t SERVICE_NAME_W[] = L"VelarinHal";

// Success, or the error text that the console program prints after "erreur : ".
using ServiceResult = std::expected<void, std::string>;

// Registers this executable as the service and starts it; an existing registration is only
// started. Outcome lines go to `out`.
ServiceResult install_service(std::ostream& out);

// Deletes the registration without stopping a running service.
ServiceResult uninstall_service(std::ostream& out);

// Runs the service (started by the service manager with --service). Returns the process exit
// code: 0 once the service has stopped, 1 when it could not start; failures go to `err`.
int run_service_dispatcher(std::ostream& err);

}  // namespace velarin::cli

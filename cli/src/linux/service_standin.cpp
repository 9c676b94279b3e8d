// The service on Linux: no service manager to register with; the run is a foreground server on
// the keyboard socket.
#include "linux/socket_service.hpp"
#include "request_handler.hpp"
#include "service.hpp"

#include "velarin/hal/keyboard_client.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include "fill.hpp"

namespace velarin::cli {
namespace {

constexpr char NO_SERVICE_MANAGER[] =
    "gestionnaire de services Windows indisponible ici : lancez « velarin --service » au premier plan, "
    "en root";

}  // namespace

ServiceResult install_service(std::ostream&) { return std::unexpected(std::string(NO_SERVICE_MANAGER)); }

ServiceResult uninstall_service(std::ostream&) { return std::unexpected(std::string(NO_SERVICE_MANAGER)); }

int run_service_dispatcher(std::ostream& err) {
    const std::string path = hal::service_endpoint();
    // The socket's folder, readable by all (clients look the socket up) and writable by root only.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        err << fill("erreur : socket du service : {} : {}\n", folder, std::strerror(errno));
        return 1;
    }
    const KeyboardOps keyboard = system_keyboard();
    return posix::run_socket_service(
        path, [&keyboard](std::string_view request) { return handle_request(request, keyboard); }, err);
}

}  // namespace velarin::cli

#include "velarin/ui/desktop/launch.hpp"

#include "velarin/hal/process.hpp"

namespace velarin::ui {

IoResult<void> start_detached(std::string_view program, std::span<const std::string> arguments) {
    auto started = hal::start_detached_process(program, arguments);
    if (!started) return std::unexpected(started.error().message);
    return {};
}

}  // namespace velarin::ui

// Feeds arbitrary bytes to the service's request handler, as a pipe client could send them.
// Whatever comes in, the reply must be one readable KeyboardJson line that fits in the client's
// single read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "request_handler.hpp"
#include "velarin/hal/keyboard_protocol.hpp"

using namespace velarin;

namespace {

hal::HalResult<hal::KeyboardState> state_for(std::uint8_t level) {
    if (level == 1) return std::unexpected(hal::HalError::invalid_data("réponse \"1\"\nillisible"));
    return hal::KeyboardState{true, hal::KeyboardSource::Hid, level, 2};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > hal::kMaxLineBytes) size = hal::kMaxLineBytes;  // the server reads one buffer
    const std::string_view request(reinterpret_cast<const char*>(data), size);
    const cli::KeyboardOps keyboard{[] { return state_for(0); },
                                    [](std::uint8_t level) {
                                        if (level > hal::kMaxKeyboardLevel) std::abort();
                                        return state_for(level);
                                    }};
    const std::string reply = cli::handle_request(request, keyboard);
    if (reply.size() + 1 > hal::kMaxLineBytes || reply.find('\n') != std::string::npos) std::abort();
    if (!hal::read_keyboard_json(reply)) std::abort();
    return 0;
}

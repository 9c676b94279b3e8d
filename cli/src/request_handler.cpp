#include "request_handler.hpp"

#include "velarin/hal/keyboard_client.hpp"

#include <algorithm>

namespace velarin::cli {
namespace {

// Start of the last UTF-8 sequence boundary at or before `size`.
std::size_t utf8_boundary(std::string_view text, std::size_t size) {
    size = std::min(size, text.size());
    while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return size;
}

// The error reply, with a reason shortened (ending in "…") when the whole line would not fit
// in the client's single read. Only reasons that echo the request can be that long.
std::string error_reply(std::string_view reason) {
    constexpr std::size_t limit = hal::kMaxLineBytes - 1;  // room for the line feed
    std::string reply = hal::error_reply_json(reason);
    std::string shortened(reason);
    while (reply.size() > limit && !shortened.empty()) {
        const std::size_t excess = reply.size() - limit + std::string_view("…").size();
        const std::size_t keep = shortened.size() > excess ? shortened.size() - excess : 0;
        shortened.resize(utf8_boundary(shortened, keep));
        reply = hal::error_reply_json(shortened + "…");
    }
    return reply;
}

}  // namespace

KeyboardOps system_keyboard() {
    // The machine's own back-end, never the service's endpoint: the service is the one answering.
    hal::KeyboardClientOptions options;
    options.ask_service = false;
    const hal::KeyboardClient client(std::move(options));
    return {[client] { return client.read(); }, [client](std::uint8_t level) { return client.write(level); }};
}

std::string handle_request(std::string_view request, const KeyboardOps& keyboard) {
    const auto decoded = hal::decode_keyboard_request(request);
    if (!decoded) return error_reply(decoded.error());
    const auto state = decoded->op == hal::KeyboardOp::Write ? keyboard.write(decoded->level) : keyboard.read();
    if (!state) return error_reply(hal::display_hal_error(state.error()));
    return hal::keyboard_reply_json(*state);
}

}  // namespace velarin::cli

// The portable half of the keyboard client: the reply check and the entry points.
#include "velarin/hal/keyboard_client.hpp"

#include <algorithm>

#include "velarin/hal/text.hpp"

namespace velarin::embedded {
extern const std::string_view KEYBOARD_BACKLIGHT_SCRIPT;
}

namespace velarin::hal {

std::string_view keyboard_backlight_script() { return velarin::embedded::KEYBOARD_BACKLIGHT_SCRIPT; }

KeyboardClient::KeyboardClient(KeyboardClientOptions options) : options_(std::move(options)) {}

HalResult<KeyboardState> KeyboardClient::read() const { return command("read", 0); }

HalResult<KeyboardState> KeyboardClient::write(std::uint8_t level) const {
    return command("write", std::min(level, kMaxKeyboardLevel));
}

HalResult<KeyboardState> keyboard_read() { return KeyboardClient().read(); }
HalResult<KeyboardState> keyboard_write(std::uint8_t level) { return KeyboardClient().write(level); }
HalResult<KeyboardState> keyboard_command(std::string_view mode, std::uint8_t level) {
    return KeyboardClient().command(mode, level);
}

HalResult<KeyboardState> check_keyboard_json(const KeyboardJson& reply, std::string_view mode) {
    if (!reply.available) {
        return std::unexpected(HalError::unavailable(
            reply.reason.empty() ? "aucune interface de rétroéclairage clavier détectée" : reply.reason));
    }
    if (mode == "write" && !reply.applied) {
        return std::unexpected(HalError::unavailable(
            reply.reason.empty() ? "la commande de rétroéclairage n'a pas été appliquée" : reply.reason));
    }
    const auto source = keyboard_source_from_name(reply.source);
    if (!source) return std::unexpected(HalError::invalid_data("source de rétroéclairage inconnue : " + reply.source));
    const std::uint8_t max_level = reply.max_level == 0 ? 1 : std::min(reply.max_level, kMaxKeyboardLevel);
    return KeyboardState{reply.known, *source, std::min(reply.level, max_level), max_level};
}

HalResult<KeyboardState> check_keyboard_reply(std::string_view reply, std::string_view mode) {
    if (reply.size() > kMaxLineBytes) {
        return std::unexpected(HalError::invalid_data("réponse de rétroéclairage illisible : réponse de plus de " +
                                                      std::to_string(kMaxLineBytes) + " octets"));
    }
    auto record = read_keyboard_json(trim_unicode(reply));
    if (!record)
        return std::unexpected(HalError::invalid_data("réponse de rétroéclairage illisible : " + record.error()));
    return check_keyboard_json(*record, mode);
}

}  // namespace velarin::hal

#include "velarin/hal/keyboard_protocol.hpp"

#include <set>

#include <nlohmann/json.hpp>

#include "velarin/hal/json_record.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

constexpr std::string_view kSourceNames[] = {"hid", "lenovo-wmi", "thinkpad-pm", "framework"};

// The reply as read: "reason" may be left out; every other field is required, and null is a wrong
// type everywhere.
struct WireReply {
    bool available = false;
    bool known = false;
    std::uint8_t level = 0;
    std::uint8_t max_level = 0;
    std::string source;
    bool applied = false;
    json::Omittable<std::string> reason;
};

std::string compact(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace
}  // namespace velarin::hal

namespace velarin::hal::json {

template <>
struct RecordFields<WireReply> {
    static constexpr std::string_view name = "KeyboardJson";
    static constexpr auto fields =
        std::tuple{field("available", &WireReply::available), field("known", &WireReply::known),
                   field("level", &WireReply::level),         field("max_level", &WireReply::max_level),
                   field("source", &WireReply::source),       field("applied", &WireReply::applied),
                   field("reason", &WireReply::reason)};
};

}  // namespace velarin::hal::json

namespace velarin::hal {

std::string_view keyboard_source_name(KeyboardSource source) {
    return kSourceNames[static_cast<std::size_t>(source) & 3];
}

std::optional<KeyboardSource> keyboard_source_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kSourceNames); ++i) {
        if (kSourceNames[i] == name) return static_cast<KeyboardSource>(i);
    }
    return std::nullopt;
}

std::expected<KeyboardJson, std::string> read_keyboard_json(std::string_view text) {
    auto doc = json::Document::parse(text);
    if (!doc) return std::unexpected(std::move(doc.error()));
    auto wire = json::ValueReader<WireReply>::read(doc->root(), *doc);
    if (!wire) return std::unexpected(std::move(wire.error()));
    return KeyboardJson{wire->available,
                        wire->known,
                        wire->level,
                        wire->max_level,
                        std::move(wire->source),
                        wire->applied,
                        wire->reason.value.value_or(std::string())};
}

std::string keyboard_read_request() { return "{\"op\":\"keyboard_read\"}\n"; }

std::string keyboard_write_request(std::uint8_t level) {
    return "{\"op\":\"keyboard_write\",\"level\":" + std::to_string(level) + "}\n";
}

std::expected<KeyboardRequest, std::string> decode_keyboard_request(std::string_view bytes) {
    if (!is_valid_utf8(bytes)) return std::unexpected("requête non UTF-8");
    auto doc = json::Document::parse(trim_unicode(bytes));
    if (!doc) return std::unexpected("requête illisible : " + doc.error());

    const json::Value& root = doc->root();
    const json::Value* op = nullptr;
    const json::Value* level = nullptr;
    std::set<std::string_view> keys;
    for (const json::Member& member : root.members) {
        // A key given twice makes the request ambiguous: refused, never the last one taken.
        if (!keys.insert(member.key).second)
            return std::unexpected("requête illisible : " +
                                   doc->located("duplicate field `" + member.key + "`", member.key_end));
        if (member.key == "op") op = &member.value;
        if (member.key == "level") level = &member.value;
    }
    const std::string op_name = op && op->kind == json::Value::Kind::String ? op->text : std::string();
    if (op_name == "keyboard_read") return KeyboardRequest{KeyboardOp::Read, 0};
    if (op_name == "keyboard_write") {
        if (!level || level->kind != json::Value::Kind::Unsigned) return std::unexpected("niveau manquant");
        const auto lowered = level->unsigned_value > kMaxKeyboardLevel
                                 ? kMaxKeyboardLevel
                                 : static_cast<std::uint8_t>(level->unsigned_value);
        return KeyboardRequest{KeyboardOp::Write, lowered};
    }
    return std::unexpected("opération inconnue : " + op_name);
}

std::string keyboard_reply_json(const KeyboardState& state) {
    // nlohmann::json objects keep their keys sorted, which gives the wire order.
    nlohmann::json reply = {{"applied", true},
                            {"available", true},
                            {"known", state.known},
                            {"level", state.level},
                            {"max_level", state.max_level},
                            {"reason", ""},
                            {"source", std::string(keyboard_source_name(state.source))}};
    return compact(reply);
}

std::string error_reply_json(std::string_view reason) {
    nlohmann::json reply = {{"applied", false}, {"available", false}, {"known", false},
                            {"level", 0},       {"max_level", 0},     {"reason", std::string(reason)},
                            {"source", ""}};
    return compact(reply);
}

}  // namespace velarin::hal

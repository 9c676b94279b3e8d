// The one translation unit that sees toml++: the syntax comes from it, the record rules from here.
#define TOML_EXCEPTIONS 0
#include "velarin/hal/toml_record.hpp"

#include <toml++/toml.h>

#include <charconv>
#include <limits>
#include <sstream>

namespace velarin::hal {
namespace {

const toml::node& as_node(const void* p) { return *static_cast<const toml::node*>(p); }

TomlPosition position_of(const toml::source_region& region) {
    return {static_cast<std::uint32_t>(region.begin.line), static_cast<std::uint32_t>(region.begin.column)};
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(c));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <class T>
std::string streamed(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string float_text(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    if (text.find_first_of(".eEni") == std::string::npos) text += ".0";
    return text;
}

template <class T>
TomlResult<T> read_integer(const TomlNode& node, std::string_view expected) {
    if (node.kind() != TomlKind::Integer) return std::unexpected(node.invalid_type(expected));
    const std::int64_t value = node.integer();
    if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        static_cast<std::uint64_t>(value) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return std::unexpected(node.error("invalid value: integer `" + std::to_string(value) + "`, expected " +
                                          std::string(expected)));
    return static_cast<T>(value);
}

}  // namespace

std::string TomlError::text() const {
    if (position.line == 0) return message;
    return "ligne " + std::to_string(position.line) + ", colonne " + std::to_string(position.column) + " : " + message;
}

TomlKind TomlNode::kind() const {
    switch (as_node(node_).type()) {
    case toml::node_type::string: return TomlKind::String;
    case toml::node_type::integer: return TomlKind::Integer;
    case toml::node_type::floating_point: return TomlKind::Float;
    case toml::node_type::boolean: return TomlKind::Boolean;
    case toml::node_type::date: return TomlKind::Date;
    case toml::node_type::time: return TomlKind::Time;
    case toml::node_type::date_time: return TomlKind::DateTime;
    case toml::node_type::array: return TomlKind::Array;
    default: return TomlKind::Table;
    }
}

TomlPosition TomlNode::position() const { return position_of(as_node(node_).source()); }

std::string_view TomlNode::string() const { return as_node(node_).as_string()->get(); }

std::int64_t TomlNode::integer() const { return as_node(node_).as_integer()->get(); }

std::size_t TomlNode::size() const { return as_node(node_).as_array()->size(); }

TomlNode TomlNode::element(std::size_t index) const { return TomlNode(as_node(node_).as_array()->get(index)); }

std::vector<TomlEntry> TomlNode::entries() const {
    std::vector<TomlEntry> out;
    // toml::table keeps its keys in a map ordered by the key's bytes.
    for (const auto& [key, value] : *as_node(node_).as_table())
        out.push_back({key.str(), position_of(key.source()), TomlNode(&value)});
    return out;
}

std::string TomlNode::describe() const {
    const toml::node& node = as_node(node_);
    switch (kind()) {
    case TomlKind::String: return "string " + quoted(node.as_string()->get());
    case TomlKind::Integer: return "integer `" + std::to_string(node.as_integer()->get()) + "`";
    case TomlKind::Float: return "floating point `" + float_text(node.as_floating_point()->get()) + "`";
    case TomlKind::Boolean: return std::string("boolean `") + (node.as_boolean()->get() ? "true" : "false") + "`";
    case TomlKind::Date: return "date `" + streamed(node.as_date()->get()) + "`";
    case TomlKind::Time: return "time `" + streamed(node.as_time()->get()) + "`";
    case TomlKind::DateTime: return "date-time `" + streamed(node.as_date_time()->get()) + "`";
    case TomlKind::Array: return "sequence";
    case TomlKind::Table: return "map";
    }
    return "value";
}

TomlError TomlNode::error(std::string message) const { return {std::move(message), position()}; }

TomlError TomlNode::invalid_type(std::string_view expected) const {
    return error("invalid type: " + describe() + ", expected " + std::string(expected));
}

TomlResult<void> read_toml_document(std::string_view text,
                                   const std::function<TomlResult<void>(const TomlNode&)>& read) {
    toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        return std::unexpected(TomlError{std::string(error.description()), position_of(error.source())});
    }
    const toml::table& root = parsed.table();
    return read(TomlNode(static_cast<const toml::node*>(&root)));
}

TomlResult<std::string> read_toml_string(const TomlNode& node) {
    if (node.kind() != TomlKind::String) return std::unexpected(node.invalid_type("a string"));
    return std::string(node.string());
}

TomlResult<std::uint32_t> read_toml_u32(const TomlNode& node) { return read_integer<std::uint32_t>(node, "u32"); }
TomlResult<std::uint8_t> read_toml_u8(const TomlNode& node) { return read_integer<std::uint8_t>(node, "u8"); }
TomlResult<std::int64_t> read_toml_i64(const TomlNode& node) { return read_integer<std::int64_t>(node, "i64"); }

TomlResult<std::vector<std::string>> read_toml_string_list(const TomlNode& node) {
    return read_toml_list<std::string>(node, read_toml_string);
}

std::string toml_one_of(std::span<const std::string_view> names) {
    const auto tick = [](std::string_view name) { return "`" + std::string(name) + "`"; };
    if (names.empty()) return "nothing";
    if (names.size() == 1) return tick(names[0]);
    if (names.size() == 2) return tick(names[0]) + " or " + tick(names[1]);
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + tick(names[i]);
    return out;
}

std::string toml_elements(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " element" : " elements");
}

TomlResult<std::size_t> read_toml_enum(const TomlNode& node, std::string_view enum_name,
                                       std::span<const std::string_view> names) {
    const auto lookup = [&](std::string_view written, const TomlNode& at,
                            TomlPosition position) -> TomlResult<std::size_t> {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == written) return i;
        TomlError error = at.error("unknown variant `" + std::string(written) + "`, expected " + toml_one_of(names));
        error.position = position;
        return std::unexpected(std::move(error));
    };
    if (node.kind() == TomlKind::String) return lookup(node.string(), node, node.position());
    if (node.kind() != TomlKind::Table) return std::unexpected(node.invalid_type("enum " + std::string(enum_name)));

    const std::vector<TomlEntry> entries = node.entries();
    if (entries.size() != 1)
        return std::unexpected(node.error("invalid length " + std::to_string(entries.size()) + ", expected enum " +
                                          std::string(enum_name) + " as a table with exactly one key"));
    const TomlEntry& entry = entries.front();
    auto index = lookup(entry.key, entry.value, entry.key_position);
    if (!index) return index;
    const TomlNode& unit = entry.value;
    const bool empty = (unit.kind() == TomlKind::Table && unit.entries().empty()) ||
                       (unit.kind() == TomlKind::Array && unit.size() == 0);
    if (!empty)
        return std::unexpected(unit.invalid_type("unit variant " + std::string(enum_name) + "::" + std::string(entry.key) +
                                                 " (an empty table or array)"));
    return index;
}

TomlResult<void> read_toml_record(const TomlNode& node, std::string_view name, std::span<const TomlField> fields,
                                  bool allow_array, std::string_view tag) {
    if (node.kind() == TomlKind::Table) {
        std::vector<bool> seen(fields.size(), false);
        for (const TomlEntry& entry : node.entries()) {
            if (!tag.empty() && entry.key == tag) continue;
            std::size_t index = 0;
            while (index < fields.size() && fields[index].key != entry.key) ++index;
            if (index == fields.size()) {
                std::vector<std::string_view> keys;
                for (const TomlField& field : fields) keys.push_back(field.key);
                TomlError error{"unknown field `" + std::string(entry.key) + "`, expected " + toml_one_of(keys),
                                entry.key_position};
                if (keys.empty()) error.message = "unknown field `" + std::string(entry.key) + "`, there are no fields";
                return std::unexpected(std::move(error));
            }
            if (auto read = fields[index].read(entry.value); !read) return read;
            seen[index] = true;
        }
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].required && !seen[i])
                return std::unexpected(node.error("missing field `" + std::string(fields[i].key) + "`"));
        return {};
    }
    if (node.kind() == TomlKind::Array && allow_array) {
        const std::size_t count = node.size();
        for (std::size_t i = 0; i < fields.size() && i < count; ++i)
            if (auto read = fields[i].read(node.element(i)); !read) return read;
        for (std::size_t i = count; i < fields.size(); ++i)
            if (fields[i].required)
                return std::unexpected(node.error("invalid length " + std::to_string(count) + ", expected struct " +
                                                  std::string(name) + " with " + toml_elements(fields.size())));
        return {};
    }
    return std::unexpected(node.invalid_type("struct " + std::string(name)));
}

}  // namespace velarin::hal

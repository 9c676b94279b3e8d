// Strict reading of TOML documents into records: keys are matched byte for byte, unknown keys
// are refused, a table's keys are read in ascending byte order, and every fault carries the line
// and column where it stands. A record may also be written as an array of its field values in
// declared order, and an enumeration value as a one-key table.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velarin::hal {

struct TomlPosition {
    std::uint32_t line = 0;    // from 1; 0 when unknown
    std::uint32_t column = 0;  // from 1

    friend bool operator==(const TomlPosition&, const TomlPosition&) = default;
};

struct TomlError {
    std::string message;
    TomlPosition position;

    // "ligne 3, colonne 9 : unknown variant `Model`, expected `model` or `family`"
    std::string text() const;

    friend bool operator==(const TomlError&, const TomlError&) = default;
};

template <class T>
using TomlResult = std::expected<T, TomlError>;

enum class TomlKind : std::uint8_t { String, Integer, Float, Boolean, Date, Time, DateTime, Array, Table };

struct TomlEntry;

// A view of one value of a parsed document, valid while the document is being read.
class TomlNode {
public:
    TomlKind kind() const;
    TomlPosition position() const;

    std::string_view string() const;  // kind String
    std::int64_t integer() const;     // kind Integer

    std::size_t size() const;                   // kind Array: number of elements
    TomlNode element(std::size_t index) const;  // kind Array
    std::vector<TomlEntry> entries() const;     // kind Table: in ascending byte order of the key

    // "string \"abc\"", "integer `5`", "floating point `1.5`", "sequence", "map", …
    std::string describe() const;
    TomlError error(std::string message) const;
    TomlError invalid_type(std::string_view expected) const;

    explicit TomlNode(const void* node) : node_(node) {}

private:
    const void* node_;
};

struct TomlEntry {
    std::string_view key;
    TomlPosition key_position;
    TomlNode value;
};

// Parses the whole text (TOML syntax faults, repeated keys and tables fail here), then hands the
// root table to `read`.
TomlResult<void> read_toml_document(std::string_view text,
                                    const std::function<TomlResult<void>(const TomlNode&)>& read);

template <class T, class Read>
TomlResult<T> read_toml(std::string_view text, Read&& read_root) {
    std::optional<T> out;
    auto done = read_toml_document(text, [&](const TomlNode& root) -> TomlResult<void> {
        auto value = read_root(root);
        if (!value) return std::unexpected(std::move(value.error()));
        out.emplace(std::move(*value));
        return {};
    });
    if (!done) return std::unexpected(std::move(done.error()));
    return std::move(*out);
}

// Scalar fields.
TomlResult<std::string> read_toml_string(const TomlNode& node);
TomlResult<std::uint32_t> read_toml_u32(const TomlNode& node);
TomlResult<std::uint8_t> read_toml_u8(const TomlNode& node);
TomlResult<std::int64_t> read_toml_i64(const TomlNode& node);
TomlResult<std::vector<std::string>> read_toml_string_list(const TomlNode& node);

// An array read element by element with `read` (TomlResult<T>(const TomlNode&)).
template <class T, class Read>
TomlResult<std::vector<T>> read_toml_list(const TomlNode& node, Read&& read) {
    if (node.kind() != TomlKind::Array) return std::unexpected(node.invalid_type("a sequence"));
    std::vector<T> out;
    out.reserve(node.size());
    for (std::size_t i = 0; i < node.size(); ++i) {
        auto value = read(node.element(i));
        if (!value) return std::unexpected(std::move(value.error()));
        out.push_back(std::move(*value));
    }
    return out;
}

// An enumeration written as one of `names` (byte for byte), or as a table with exactly one key,
// one of `names`, holding an empty table or empty array. Gives the index into `names`.
TomlResult<std::size_t> read_toml_enum(const TomlNode& node, std::string_view enum_name,
                                       std::span<const std::string_view> names);

// One field of a record: its key, whether it must be given, and how its value is read (the
// reader stores the value into the record being built).
struct TomlField {
    std::string_view key;
    bool required = true;
    std::function<TomlResult<void>(const TomlNode&)> read;
};

// Reads `node` as the record "struct <name>": a table (keys in ascending byte order, unknown
// keys refused, then the first missing required field in declared order), or, when
// `allow_array`, an array of the field values in declared order (elements past the last field
// are ignored; a missing required field gives an invalid-length error). A non-empty `tag` names
// a key that the caller has read already and that the table form skips.
TomlResult<void> read_toml_record(const TomlNode& node, std::string_view name, std::span<const TomlField> fields,
                                  bool allow_array = true, std::string_view tag = {});

// Message pieces shared with records that read their tables by hand.
std::string toml_one_of(std::span<const std::string_view> names);  // "`a` or `b`", "one of `a`, `b`, `c`"
std::string toml_elements(std::size_t count);                      // "1 element", "2 elements"

// Stores a read value into a record field.
template <class T, class U>
TomlResult<void> toml_store(T& target, TomlResult<U>&& value) {
    if (!value) return std::unexpected(std::move(value.error()));
    target = std::move(*value);
    return {};
}

}  // namespace velarin::hal

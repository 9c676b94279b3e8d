// Strict reading of JSON text into plain records.
//
// The text is read once into a small value tree (nlohmann-json's SAX parser, so that a key given
// twice in one object is still seen); records are then read from the tree by their field lists:
//  - exactly one JSON value, white space around it, anything else after it is an error;
//  - a record is an object whose keys may come in any order; keys that are not fields are
//    skipped with their value; a field given twice, a required field missing, a value of the wrong
//    type or out of range ends the reading with the first error;
//  - a record may also be written as an array of its field values in declared order;
//  - std::optional fields accept null or a left-out key, Omittable fields a left-out key; every
//    other field is required.
// Every error message ends with " at line L column C", the position (1-based line, column counted
// in characters, 0 before the first character of a line) of the last character read when the
// fault was found.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace velarin::hal::json {

struct Member;

// One JSON value of the tree. `end` is the offset just past the value's last character.
struct Value {
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Object, Array };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;          // Integer: a negative whole number
    std::uint64_t unsigned_value = 0;  // Unsigned: a whole number from 0
    double number = 0;                 // Float (also set for Integer and Unsigned)
    std::string text;                  // String: decoded text; Float: the number as written
    std::vector<Member> members;       // Object, in document order (duplicates kept)
    std::vector<Value> items;          // Array
    std::size_t end = 0;
};

struct Member {
    std::string key;
    std::size_t key_end = 0;  // offset just past the key's closing quote
    Value value;
};

// Deepest nesting of arrays and objects accepted ("recursion limit exceeded" beyond).
inline constexpr std::size_t kMaxDepth = 128;

// A parsed document: the tree and the text its offsets point into.
class Document {
public:
    // Reads `text` (UTF-8) as exactly one JSON value. The error is the full message with position.
    static std::expected<Document, std::string> parse(std::string_view text);

    const Value& root() const { return root_; }
    std::string_view text() const { return text_; }

    // `message` followed by " at line L column C" for the character before `offset`.
    std::string located(std::string_view message, std::size_t offset) const;

private:
    std::string_view text_;
    Value root_;
};

// What a value is, for "invalid type" messages: "null", "boolean `true`", "integer `-5`",
// "floating point `4.0`", "string \"abc\"", "map", "sequence".
std::string describe(const Value& value);

template <class T>
using ReadResult = std::expected<T, std::string>;

// A field that may be left out but, when given, must hold a T: unlike std::optional, null is a
// wrong type.
template <class T>
struct Omittable {
    std::optional<T> value;
};

// ValueReader<T>::read(value, document) reads one value of type T. Provided for bool, text,
// the unsigned and signed integer types, double, std::optional, std::vector and every record
// type R that declares its fields with a `RecordFields<R>` specialisation (see below).
template <class T, class Enable = void>
struct ValueReader;

template <class R, class M>
struct Field {
    std::string_view key;
    M R::*member;
};

template <class R, class M>
constexpr Field<R, M> field(std::string_view key, M R::*member) {
    return {key, member};
}

// Specialise with `static constexpr std::string_view name` (the record's name in messages) and
// `static constexpr auto fields = std::tuple{field("key", &R::member), ...}` in declared order.
template <class R>
struct RecordFields;

namespace detail {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_optional<Omittable<T>> : std::true_type {};

template <class T, class = void>
struct is_record : std::false_type {};
template <class T>
struct is_record<T, std::void_t<decltype(RecordFields<T>::fields)>> : std::true_type {};

std::string invalid_type(const Value& value, std::string_view expected);
std::string invalid_integer(const Value& value, std::string_view expected);

template <class I>
constexpr std::string_view integer_name() {
    if constexpr (std::is_same_v<I, std::uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<I, std::uint16_t>)
        return "u16";
    else if constexpr (std::is_same_v<I, std::uint32_t>)
        return "u32";
    else if constexpr (std::is_same_v<I, std::uint64_t>)
        return "u64";
    else if constexpr (std::is_same_v<I, std::int32_t>)
        return "i32";
    else
        return "i64";
}

}  // namespace detail

template <>
struct ValueReader<bool> {
    static ReadResult<bool> read(const Value& value, const Document& doc) {
        if (value.kind != Value::Kind::Boolean)
            return std::unexpected(doc.located(detail::invalid_type(value, "a boolean"), value.end));
        return value.boolean;
    }
};

template <>
struct ValueReader<std::string> {
    static ReadResult<std::string> read(const Value& value, const Document& doc) {
        if (value.kind != Value::Kind::String)
            return std::unexpected(doc.located(detail::invalid_type(value, "a string"), value.end));
        return value.text;
    }
};

template <>
struct ValueReader<double> {
    static ReadResult<double> read(const Value& value, const Document& doc) {
        switch (value.kind) {
            case Value::Kind::Integer:
            case Value::Kind::Unsigned:
            case Value::Kind::Float:
                return value.number;
            default:
                return std::unexpected(doc.located(detail::invalid_type(value, "f64"), value.end));
        }
    }
};

// Whole numbers only: a fraction or an exponent is a wrong type, a value beyond the type's range
// an invalid value.
template <class I>
struct ValueReader<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static ReadResult<I> read(const Value& value, const Document& doc) {
        constexpr auto name = detail::integer_name<I>();
        if (value.kind == Value::Kind::Unsigned) {
            if (value.unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                return static_cast<I>(value.unsigned_value);
        } else if (value.kind == Value::Kind::Integer) {
            if constexpr (std::is_signed_v<I>) {
                if (value.integer >= static_cast<std::int64_t>(std::numeric_limits<I>::min()))
                    return static_cast<I>(value.integer);
            }
        } else {
            return std::unexpected(doc.located(detail::invalid_type(value, name), value.end));
        }
        return std::unexpected(doc.located(detail::invalid_integer(value, name), value.end));
    }
};

template <class T>
struct ValueReader<std::optional<T>> {
    static ReadResult<std::optional<T>> read(const Value& value, const Document& doc) {
        if (value.kind == Value::Kind::Null) return std::optional<T>();
        auto inner = ValueReader<T>::read(value, doc);
        if (!inner) return std::unexpected(std::move(inner.error()));
        return std::optional<T>(std::move(*inner));
    }
};

template <class T>
struct ValueReader<Omittable<T>> {
    static ReadResult<Omittable<T>> read(const Value& value, const Document& doc) {
        auto inner = ValueReader<T>::read(value, doc);
        if (!inner) return std::unexpected(std::move(inner.error()));
        return Omittable<T>{std::move(*inner)};
    }
};

template <class T>
struct ValueReader<std::vector<T>> {
    static ReadResult<std::vector<T>> read(const Value& value, const Document& doc) {
        if (value.kind != Value::Kind::Array)
            return std::unexpected(doc.located(detail::invalid_type(value, "a sequence"), value.end));
        std::vector<T> out;
        out.reserve(value.items.size());
        for (const Value& item : value.items) {
            auto element = ValueReader<T>::read(item, doc);
            if (!element) return std::unexpected(std::move(element.error()));
            out.push_back(std::move(*element));
        }
        return out;
    }
};

namespace detail {

// Calls fn(field) for the field at run-time position `index` of the tuple `fields`.
template <class Fields, class Fn, std::size_t... I>
bool with_field(const Fields& fields, std::size_t index, Fn&& fn, std::index_sequence<I...>) {
    bool ok = true;
    (void)((index == I ? (ok = fn(std::get<I>(fields)), true) : false) || ...);
    return ok;
}

template <class R, class M>
constexpr bool field_is_optional(const Field<R, M>&) {
    return is_optional<M>::value;
}

}  // namespace detail

template <class R>
struct ValueReader<R, std::enable_if_t<detail::is_record<R>::value>> {
    static ReadResult<R> read(const Value& value, const Document& doc) {
        static constexpr auto& fields = RecordFields<R>::fields;
        static constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>;
        static constexpr auto keys =
            std::apply([](const auto&... f) { return std::array<std::string_view, count>{f.key...}; }, fields);
        static constexpr auto optional = std::apply(
            [](const auto&... f) { return std::array<bool, count>{detail::field_is_optional(f)...}; }, fields);
        const std::string name(RecordFields<R>::name);

        R record{};
        std::string error;
        // Reads `source` into the member of field `index`; false, with `error` set, on failure.
        const auto assign = [&](std::size_t index, const Value& source) {
            return detail::with_field(
                fields, index,
                [&](const auto& f) {
                    using M = std::remove_cvref_t<decltype(record.*(f.member))>;
                    auto got = ValueReader<M>::read(source, doc);
                    if (!got) {
                        error = std::move(got.error());
                        return false;
                    }
                    record.*(f.member) = std::move(*got);
                    return true;
                },
                std::make_index_sequence<count>{});
        };

        if (value.kind == Value::Kind::Object) {
            std::array<bool, count> seen{};
            for (const Member& member : value.members) {
                std::size_t index = 0;
                while (index < count && keys[index] != member.key) ++index;
                if (index == count) continue;  // not a field: skipped with its value
                if (seen[index])
                    return std::unexpected(doc.located("duplicate field `" + member.key + "`", member.key_end));
                seen[index] = true;
                if (!assign(index, member.value)) return std::unexpected(std::move(error));
            }
            for (std::size_t index = 0; index < count; ++index) {
                if (!seen[index] && !optional[index])
                    return std::unexpected(doc.located("missing field `" + std::string(keys[index]) + "`", value.end));
            }
            return record;
        }

        if (value.kind == Value::Kind::Array) {
            if (value.items.size() != count)
                return std::unexpected(doc.located("invalid length " + std::to_string(value.items.size()) +
                                                       ", expected struct " + name + " with " + std::to_string(count) +
                                                       " elements",
                                                   value.end));
            for (std::size_t index = 0; index < count; ++index) {
                if (!assign(index, value.items[index])) return std::unexpected(std::move(error));
            }
            return record;
        }

        return std::unexpected(doc.located(detail::invalid_type(value, "struct " + name), value.end));
    }
};

// Reads the whole text as one T: the document's JSON rules, then T's reading rules.
template <class T>
ReadResult<T> read_json(std::string_view text) {
    auto doc = Document::parse(text);
    if (!doc) return std::unexpected(std::move(doc.error()));
    return ValueReader<T>::read(doc->root(), *doc);
}

}  // namespace velarin::hal::json

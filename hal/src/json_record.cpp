#include "velarin/hal/json_record.hpp"

#include <iterator>

#include <nlohmann/json.hpp>

namespace velarin::hal::json {
namespace {

// A character iterator over the text that publishes how far the parser has read, so that each
// parser event can be given its position.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* at, std::size_t* consumed, const char* base)
        : at_(at), consumed_(consumed), base_(base) {}

    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        if (consumed_) *consumed_ = static_cast<std::size_t>(at_ - base_);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const CountingIterator& a, const CountingIterator& b) { return a.at_ == b.at_; }

private:
    const char* at_ = nullptr;
    std::size_t* consumed_ = nullptr;
    const char* base_ = nullptr;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Turns nlohmann-json's description of a syntax error into the reader's own wording.
std::string syntax_message(const std::string& what, bool at_end) {
    // what: "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error while
    //        parsing <context> - <fault>; <expectation>"
    std::string detail = what;
    if (const auto colon = detail.find(": "); colon != std::string::npos) detail.erase(0, colon + 2);
    const auto context_of = [&](std::string_view context) {
        return detail.find("while parsing " + std::string(context) + " -") != std::string::npos;
    };
    const bool eof = detail.find("unexpected end of input") != std::string::npos;
    if (detail.find("expected end of input") != std::string::npos && !eof) return "trailing characters";
    if (detail.find("invalid string: missing closing quote") != std::string::npos && at_end)
        return "EOF while parsing a string";
    if (eof) {
        if (context_of("array")) return "EOF while parsing a list";
        if (context_of("object") || context_of("object key") || context_of("object separator"))
            return "EOF while parsing an object";
        return "EOF while parsing a value";
    }
    if (const auto dash = detail.find(" - "); dash != std::string::npos) {
        std::string fault = detail.substr(dash + 3);
        if (const auto last_read = fault.find("; last read:"); last_read != std::string::npos) fault.erase(last_read);
        if (fault.rfind("invalid literal", 0) == 0)
            return context_of("object key") ? "key must be a string" : "expected value";
        if (fault.rfind("invalid ", 0) == 0) return fault;  // bad string, number or escape
    }
    if (context_of("object key")) return "key must be a string";
    if (context_of("object separator")) return "expected `:`";
    if (context_of("object")) return "expected `,` or `}`";
    if (context_of("array")) return "expected `,` or `]`";
    return "expected value";
}

// Builds the value tree from the parser's events.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    TreeBuilder(std::string_view text, const std::size_t& consumed, Value& root)
        : text_(text), consumed_(consumed), root_(root) {}

    bool null() override { return put(Value{}); }
    bool boolean(bool v) override {
        Value value;
        value.kind = Value::Kind::Boolean;
        value.boolean = v;
        return put(std::move(value));
    }
    bool number_integer(number_integer_t v) override {
        if (v >= 0) return number_unsigned(static_cast<number_unsigned_t>(v));
        Value value;
        value.kind = Value::Kind::Integer;
        value.integer = v;
        value.number = static_cast<double>(v);
        return put_number(std::move(value));
    }
    bool number_unsigned(number_unsigned_t v) override {
        Value value;
        value.kind = Value::Kind::Unsigned;
        value.unsigned_value = v;
        value.number = static_cast<double>(v);
        return put_number(std::move(value));
    }
    bool number_float(number_float_t v, const string_t& written) override {
        Value value;
        value.kind = Value::Kind::Float;
        value.number = v;
        value.text = written;
        return put_number(std::move(value));
    }
    bool string(string_t& v) override {
        Value value;
        value.kind = Value::Kind::String;
        value.text = std::move(v);
        return put(std::move(value));
    }
    bool binary(binary_t&) override { return false; }  // not produced by the JSON parser

    bool start_object(std::size_t) override { return open(Value::Kind::Object); }
    bool key(string_t& k) override {
        Member member;
        member.key = std::move(k);
        member.key_end = consumed_;
        open_.back()->members.push_back(std::move(member));
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Value::Kind::Array); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        // `position` counts the characters read, the end of input included.
        error_offset_ = position > text_.size() ? text_.size() : position;
        error_ = syntax_message(ex.what(), position > text_.size());
        return false;
    }

    const std::string& error() const { return error_; }
    std::size_t error_offset() const { return error_offset_; }

private:
    // Where the next value goes: the root, the open array, or the open object's last key.
    Value& slot() {
        if (open_.empty()) return root_;
        Value& parent = *open_.back();
        if (parent.kind == Value::Kind::Array) return parent.items.emplace_back();
        return parent.members.back().value;
    }
    bool put(Value value) {
        value.end = consumed_;
        slot() = std::move(value);
        return true;
    }
    // The parser reads one character past a number (unless the text ends with it).
    bool put_number(Value value) {
        std::size_t end = consumed_;
        if (end > 0 && !is_digit(text_[end - 1])) --end;
        value.end = end;
        slot() = std::move(value);
        return true;
    }
    bool open(Value::Kind kind) {
        if (open_.size() >= kMaxDepth) {
            error_ = "recursion limit exceeded";
            error_offset_ = consumed_;
            return false;
        }
        Value& value = slot();
        value.kind = kind;
        open_.push_back(&value);
        return true;
    }
    bool close() {
        open_.back()->end = consumed_;
        open_.pop_back();
        return true;
    }

    std::string_view text_;
    const std::size_t& consumed_;
    Value& root_;
    std::vector<Value*> open_;
    std::string error_;
    std::size_t error_offset_ = 0;
};

}  // namespace

std::expected<Document, std::string> Document::parse(std::string_view text) {
    Document doc;
    doc.text_ = text;
    std::size_t consumed = 0;
    TreeBuilder builder(text, consumed, doc.root_);
    const char* base = text.data();
    const bool ok = nlohmann::json::sax_parse(CountingIterator(base, &consumed, base),
                                              CountingIterator(base + text.size(), nullptr, base), &builder,
                                              nlohmann::json::input_format_t::json, true, false);
    if (!ok) {
        const std::string message = builder.error().empty() ? "expected value" : builder.error();
        return std::unexpected(doc.located(message, builder.error_offset()));
    }
    // The parser takes a NUL character for the end of the input: whatever follows the value,
    // past white space, is refused here.
    for (std::size_t i = doc.root_.end; i < text.size(); ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return std::unexpected(doc.located("trailing characters", i + 1));
    }
    return doc;
}

std::string Document::located(std::string_view message, std::size_t offset) const {
    if (offset > text_.size()) offset = text_.size();
    std::size_t line = 1;
    std::size_t column = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text_[i]);
        if (c == '\n') {
            ++line;
            column = 0;
        } else if ((c & 0xC0) != 0x80) {
            ++column;  // continuation bytes belong to the character before
        }
    }
    std::string out(message);
    out += " at line " + std::to_string(line) + " column " + std::to_string(column);
    return out;
}

std::string describe(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Boolean:
            return value.boolean ? "boolean `true`" : "boolean `false`";
        case Value::Kind::Integer:
            return "integer `" + std::to_string(value.integer) + "`";
        case Value::Kind::Unsigned:
            return "integer `" + std::to_string(value.unsigned_value) + "`";
        case Value::Kind::Float:
            return "floating point `" + value.text + "`";
        case Value::Kind::String:
            return "string " +
                   nlohmann::json(value.text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        case Value::Kind::Object:
            return "map";
        case Value::Kind::Array:
            return "sequence";
    }
    return "value";
}

namespace detail {

std::string invalid_type(const Value& value, std::string_view expected) {
    return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

std::string invalid_integer(const Value& value, std::string_view expected) {
    return "invalid value: " + describe(value) + ", expected " + std::string(expected);
}

}  // namespace detail
}  // namespace velarin::hal::json

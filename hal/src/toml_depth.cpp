#include "toml_depth.hpp"

#include <vector>

namespace velarin::hal {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // The offset of the first character that nests too deep, or npos.
    std::size_t scan() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            switch (c) {
                case '#':
                    skip_comment();
                    continue;
                case '"':
                case '\'':
                    skip_string(c);
                    continue;
                case '\n':
                    end_line();
                    break;
                case '.':
                    ++dots_;
                    if (base() + dots_ + 1 > kMaxTomlDepth) return at_;
                    break;
                case ',':
                    dots_ = 0;
                    break;
                case '=':
                    if (open_.empty()) after_equals_ = true;
                    break;
                case '[':
                    if (open_.empty() && !after_equals_ && !in_header_) {
                        start_header();
                        continue;
                    }
                    if (!open()) return at_;
                    break;
                case '{':
                    if (!open()) return at_;
                    break;
                case ']':
                    if (in_header_) {
                        end_header();
                        continue;
                    }
                    close();
                    break;
                case '}':
                    close();
                    break;
                default:
                    break;
            }
            ++at_;
        }
        return std::string_view::npos;
    }

private:
    std::size_t base() const {
        if (!open_.empty()) return open_.back();
        return in_header_ ? 0 : header_depth_;
    }

    // An array or inline table one level below the key written so far.
    bool open() {
        const std::size_t depth = base() + dots_ + 1;
        if (depth > kMaxTomlDepth) return false;
        open_.push_back(depth);
        dots_ = 0;
        return true;
    }
    void close() {
        if (!open_.empty()) open_.pop_back();
        dots_ = 0;
    }

    void end_line() {
        if (!open_.empty()) return;  // arrays and inline tables may span lines
        in_header_ = false;
        after_equals_ = false;
        dots_ = 0;
    }

    void start_header() {
        ++at_;
        if (at_ < text_.size() && text_[at_] == '[') ++at_;  // an array of tables
        in_header_ = true;
        dots_ = 0;
    }
    void end_header() {
        ++at_;
        if (at_ < text_.size() && text_[at_] == ']') ++at_;
        header_depth_ = dots_ + 1;
        in_header_ = false;
        dots_ = 0;
    }

    void skip_comment() {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
    }

    // Strings: basic ("…", escapes), literal ('…'), and their multi-line forms ("""…""", '''…''').
    // A single-line string stops at the line's end, where the parser reports it.
    void skip_string(char quote) {
        const bool basic = quote == '"';
        if (triple(quote)) {
            at_ += 3;
            while (at_ < text_.size()) {
                if (basic && text_[at_] == '\\') {
                    at_ += 2;
                    continue;
                }
                if (triple(quote)) {
                    at_ += 3;
                    // Up to two more quotes belong to the string's content.
                    for (int extra = 0; extra < 2 && at_ < text_.size() && text_[at_] == quote; ++extra) ++at_;
                    return;
                }
                ++at_;
            }
            return;
        }
        ++at_;
        while (at_ < text_.size() && text_[at_] != '\n') {
            if (basic && text_[at_] == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] != '\n') {
                at_ += 2;
                continue;
            }
            if (text_[at_++] == quote) return;
        }
    }

    bool triple(char quote) const {
        return at_ + 2 < text_.size() && text_[at_] == quote && text_[at_ + 1] == quote && text_[at_ + 2] == quote;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<std::size_t> open_;  // depth of each open array or inline table
    std::size_t header_depth_ = 0;   // parts of the last table header
    std::size_t dots_ = 0;           // dots of the key (or element) being read
    bool in_header_ = false;
    bool after_equals_ = false;  // a top-level value: its '[' opens an array, not a header
};

}  // namespace

std::optional<TomlDepthFault> find_toml_depth_fault(std::string_view text) {
    const std::size_t offset = Scanner(text).scan();
    if (offset == std::string_view::npos) return std::nullopt;
    TomlDepthFault fault{1, 1};
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++fault.line;
            fault.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++fault.column;
        }
    }
    return fault;
}

}  // namespace velarin::hal

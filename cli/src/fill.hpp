// Fills the "{}" placeholders of a message pattern, in order, with texts and integers.
#pragma once

#include <array>
#include <concepts>
#include <string>
#include <string_view>

namespace velarin::cli {

inline std::string fill_piece(std::string_view text) { return std::string(text); }
inline std::string fill_piece(std::integral auto value) { return std::to_string(value); }

template <class... Args>
std::string fill(std::string_view pattern, const Args&... args) {
    const std::array<std::string, sizeof...(Args)> pieces{fill_piece(args)...};
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && next < pieces.size()) {
            out += pieces[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace velarin::cli

// How deep a TOML text nests its tables, found before the TOML parser sees it: the parser limits
// nested arrays and inline tables but not the depth of dotted keys and table headers, and it
// recurses over that depth, so "[a.a.a…]" with tens of thousands of parts overflows the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velarin::hal {

// The deepest nesting accepted, the TOML parser's own limit for arrays and inline tables.
inline constexpr std::size_t kMaxTomlDepth = 256;

// Where a text first nests deeper than kMaxTomlDepth: line and column (from 1, columns counted in
// characters) of the dot, bracket or brace that goes past the limit. Counts every part of a table
// header, every dot of a dotted key and every open array or inline table, outside strings and
// comments; a dot inside a number counts as well, which can only make the count larger. Texts
// that are not valid TOML are scanned as far as they go, and left to the parser to refuse.
struct TomlDepthFault {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};
std::optional<TomlDepthFault> find_toml_depth_fault(std::string_view text);

}  // namespace velarin::hal

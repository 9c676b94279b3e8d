#include "velarin/ui/desktop/memory_release.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace velarin::ui {

namespace {

std::string folded(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return c == '\\' ? '/' : static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

bool library_named(std::string_view path, std::span<const std::string_view> names) {
    const std::string where = folded(path);
    return std::ranges::any_of(
        names, [&](std::string_view name) { return !name.empty() && where.find(folded(name)) != std::string::npos; });
}

}  // namespace velarin::ui

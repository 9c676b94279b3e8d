#include "velarin/ui/texts/text_fill.hpp"

namespace velarin::ui {

std::string fill_first(std::string_view text, std::string_view marker, std::string_view value) {
    std::string out(text);
    if (const auto at = out.find(marker); at != std::string::npos) out.replace(at, marker.size(), value);
    return out;
}

std::string fill_all(std::string_view text, std::string_view marker, std::string_view value) {
    std::string out;
    out.reserve(text.size() + value.size());
    std::size_t from = 0;
    for (auto at = text.find(marker); at != std::string_view::npos; at = text.find(marker, from)) {
        out.append(text.substr(from, at - from));
        out.append(value);
        from = at + marker.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace velarin::ui

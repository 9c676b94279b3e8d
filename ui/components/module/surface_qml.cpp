// velarin-ui-surface-qml (--check | --fix) COMPONENTS_DIR [BUILD_DIR]
//
// Writes the QML side of the window contract from its lists (window_contract.hpp in the desktop
// core): the property and signal declarations of MainWindowSurface.qml, the properties of
// OverlayWindow.qml and of the Backlight and Theme globals. Each file holds its block between the
// two marker lines below; the rest of the file is its own. --check prints the files whose block
// differs from the lists and the command that rewrites them (the build's target
// velarin-ui-surface-qml-fix when BUILD_DIR is given), and fails; --fix rewrites those blocks. A
// file with Windows line ends (a checkout made with core.autocrlf) is read as the same text and
// keeps its line ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "velarin/ui/row_records.hpp"
#include "velarin/ui/window/window_contract.hpp"

namespace {

using namespace velarin::ui;

constexpr std::string_view kBegin =
    "    // <contract> Made from window_contract.hpp by velarin-ui-surface-qml --fix.\n";
constexpr std::string_view kEnd = "    // </contract>\n";

struct Surface {
    const char* file;
    std::span<const PropertySpec> properties;
    std::span<const CallbackSpec> callbacks;
};

std::string_view qml_type(ValueType type) {
    switch (type) {
        case ValueType::Bool:
            return "bool";
        case ValueType::Int:
            return "int";
        case ValueType::Real:
            return "real";
        case ValueType::Text:
            return "string";
        case ValueType::StatCardRecord:
            return "var";
        case ValueType::NavEntries:
            return "NavEntryModel";
        case ValueType::PageSections:
            return "PageSectionModel";
        case ValueType::DetailRows:
            return "DetailRowModel";
        case ValueType::StatCards:
            return "StatCardModel";
        case ValueType::GaugeRows:
            return "GaugeRowModel";
        case ValueType::CoreLoads:
            return "CoreLoadModel";
    }
    return "var";
}

// The blank metric card, every field at its type's own value: ({ line_path: "", ... }).
std::string blank_card() {
    std::string text = "({ ";
    bool first = true;
    const StatCard card{};
    StatCard::visit_fields(card, [&](std::string_view name, const auto& value) {
        if (!first) text += ", ";
        first = false;
        text += std::string(name) + ": ";
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            text += "\"\"";
        } else {
            text += "0";
        }
    });
    return text + " })";
}

std::string initial_value(const PropertySpec& property) {
    if (!property.initial.empty()) return std::string(property.initial);
    switch (property.type) {
        case ValueType::Bool:
            return "false";
        case ValueType::Int:
        case ValueType::Real:
            return "0";
        case ValueType::Text:
            return "\"\"";
        case ValueType::StatCardRecord:
            return blank_card();
        default:
            return std::string(qml_type(property.type)) + " {}";  // a model of its own, empty
    }
}

// The names of a callback's parameters, from the list's "(dx, dy)"; a list that names fewer
// than it has types stops the tool, since the window's signal would not compile.
std::vector<std::string_view> parameter_names(const CallbackSpec& callback) {
    std::string_view text = callback.parameter_names;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') text = text.substr(1, text.size() - 2);
    std::vector<std::string_view> names;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view name = text.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        names.push_back(name);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (names.size() != callback.parameters.size()) {
        std::fprintf(stderr, "velarin-ui-surface-qml: %.*s names %zu parameters for %zu types\n",
                     static_cast<int>(callback.name.size()), callback.name.data(), names.size(),
                     callback.parameters.size());
        std::exit(2);
    }
    return names;
}

std::string block(const Surface& surface) {
    std::ostringstream out;
    out << kBegin;
    for (const PropertySpec& property : surface.properties) {
        out << "    property " << qml_type(property.type) << ' ' << property.name << ": " << initial_value(property)
            << '\n';
    }
    for (const CallbackSpec& callback : surface.callbacks) {
        const std::vector<std::string_view> names = parameter_names(callback);
        out << "    signal " << callback.name << '(';
        for (std::size_t i = 0; i < callback.parameters.size(); ++i) {
            if (i > 0) out << ", ";
            out << qml_type(callback.parameters[i]) << ' ' << names[i];
        }
        out << ")\n";
    }
    out << kEnd;
    return out.str();
}

bool read(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// The text with its line ends changed from `from` to `to` ("\r\n" in a checkout made with
// Windows line ends).
std::string with_line_ends(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find(from, at);
        out.append(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        out.append(to);
        at = end + from.size();
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 3 || argc == 4 ? std::string_view(argv[1]) : std::string_view();
    if (mode != "--check" && mode != "--fix") {
        std::fprintf(stderr, "usage: velarin-ui-surface-qml (--check | --fix) COMPONENTS_DIR [BUILD_DIR]\n");
        return 2;
    }
    const std::string root = argv[2];
    const std::string fix_command =
        argc == 4 ? "cmake --build " + std::string(argv[3]) + " --target velarin-ui-surface-qml-fix"
                  : "velarin-ui-surface-qml --fix " + root;
    const Surface surfaces[] = {
        {"windows/MainWindowSurface.qml", main_window_properties(), main_window_callbacks()},
        {"windows/OverlayWindow.qml", overlay_window_properties(), overlay_window_callbacks()},
        {"globals/Backlight.qml", backlight_global_properties(), backlight_global_callbacks()},
        {"globals/Theme.qml", theme_global_properties(), theme_global_callbacks()},
    };
    int status = 0;
    for (const Surface& surface : surfaces) {
        const std::string path = root + "/" + surface.file;
        std::string text;
        if (!read(path, text)) {
            std::fprintf(stderr, "%s: cannot read\n", path.c_str());
            return 2;
        }
        // Read with line feeds, written back with the file's own line ends.
        const bool windows_line_ends = text.find("\r\n") != std::string::npos;
        if (windows_line_ends) text = with_line_ends(text, "\r\n", "\n");
        const std::size_t begin = text.find(kBegin);
        const std::size_t end = begin == std::string::npos ? begin : text.find(kEnd, begin);
        if (end == std::string::npos) {
            std::fprintf(stderr, "%s: no contract block (its two marker lines)\n", path.c_str());
            return 2;
        }
        const std::string wanted = block(surface);
        const std::string_view current = std::string_view(text).substr(begin, end + kEnd.size() - begin);
        if (current == wanted) continue;
        if (mode == "--check") {
            std::printf("%s: its contract block differs from the lists of window_contract.hpp\n", path.c_str());
            status = 1;
            continue;
        }
        text.replace(begin, current.size(), wanted);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << (windows_line_ends ? with_line_ends(text, "\n", "\r\n") : text);
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            return 2;
        }
        std::printf("%s: contract block rewritten\n", path.c_str());
    }
    if (status != 0) {
        std::printf(
            "The QML side of the window contract is written from its lists; after changing them, run:\n"
            "    %s\n",
            fix_command.c_str());
    }
    return status;
}

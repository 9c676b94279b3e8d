#include "velarin/ui/desktop/autostart.hpp"

#include "velarin/hal/text.hpp"
#include "velarin/ui/storage/paths.hpp"
#include "velarin/ui/tool_output.hpp"

namespace velarin::ui {

std::string autostart_command(const std::filesystem::path& executable) {
    std::filesystem::path native = executable;
    native.make_preferred();
    return "\"" + path_to_utf8(native) + "\" --background";
}

std::array<std::string, 4> autostart_query_arguments() {
    return {"query", std::string(kRunKey), "/v", std::string(kRunValueName)};
}

std::array<std::string, 9> autostart_add_arguments(const std::filesystem::path& executable) {
    return {"add", std::string(kRunKey),          "/v", std::string(kRunValueName), "/t", "REG_SZ",
            "/d",  autostart_command(executable), "/f"};
}

std::array<std::string, 5> autostart_delete_arguments() {
    return {"delete", std::string(kRunKey), "/v", std::string(kRunValueName), "/f"};
}

std::string autostart_refusal(bool enable, std::string_view tool_stderr) {
    const std::string decoded = decode_tool_output(tool_stderr);
    return std::string(enable ? "impossible d'activer le démarrage Windows : "
                              : "impossible de désactiver le démarrage Windows : ") +
           std::string(hal::trim_unicode(decoded));
}

std::string quote_desktop_exec_argument(std::string_view argument) {
    // Inside quotes, '"', '`', '$' and '\' take a backslash; '%' is doubled as a field code
    // escape; the string-value escaping then doubles every backslash once more.
    std::string quoted = "\"";
    for (const char c : argument) {
        switch (c) {
            case '"':
            case '`':
            case '$':
                quoted += "\\\\";
                quoted += c;
                break;
            case '\\':
                quoted += "\\\\\\\\";
                break;
            case '%':
                quoted += "%%";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::string autostart_desktop_entry(const std::filesystem::path& executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velarin\n"
           "Exec=" +
           quote_desktop_exec_argument(path_to_utf8(executable)) +
           " --background\n"
           "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace velarin::ui

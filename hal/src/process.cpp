// The portable half of the child-process runner: Windows command-line quoting and the texts.
#include "velarin/hal/process.hpp"

#include <cstdio>

namespace velarin::hal {

std::string quote_windows_argument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string quoted = "\"";
    for (std::size_t i = 0; i < argument.size();) {
        std::size_t backslashes = 0;
        while (i < argument.size() && argument[i] == '\\') {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            // They precede the closing quote: each must be doubled to stay a backslash.
            quoted.append(backslashes * 2, '\\');
            break;
        }
        if (argument[i] == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
            quoted += '"';
        } else {
            quoted.append(backslashes, '\\');
            quoted += argument[i];
        }
        ++i;
    }
    quoted += '"';
    return quoted;
}

std::expected<std::string, std::string> windows_command_line(std::string_view program,
                                                             std::span<const std::string> arguments) {
    if (program.empty()) return std::unexpected(std::string("programme vide"));
    if (program.find('"') != std::string_view::npos) {
        return std::unexpected(std::string("guillemet dans le nom du programme"));
    }
    if (program.find('\0') != std::string_view::npos) {
        return std::unexpected(std::string("caractère NUL dans le nom du programme"));
    }
    std::string line;
    // The first word ends at the next blank, or inside quotes at the next quote; no escapes.
    if (program.find_first_of(" \t") != std::string_view::npos) {
        line = "\"" + std::string(program) + "\"";
    } else {
        line = std::string(program);
    }
    for (const auto& argument : arguments) {
        if (argument.find('\0') != std::string::npos) {
            return std::unexpected(std::string("caractère NUL dans un argument"));
        }
        line += ' ';
        line += quote_windows_argument(argument);
    }
    return line;
}

std::string time_limit_message(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    char buffer[64];
    if (ms % 1000 == 0) {
        std::snprintf(buffer, sizeof buffer, "délai de %lld s dépassé : processus arrêté",
                      static_cast<long long>(ms / 1000));
    } else {
        std::snprintf(buffer, sizeof buffer, "délai de %lld ms dépassé : processus arrêté", static_cast<long long>(ms));
    }
    return buffer;
}

std::string ended_message() { return "programme en cours d'arrêt : processus arrêté"; }

std::string output_limit_message(std::size_t limit) {
    return "sortie de plus de " + byte_size_text(limit) + " : processus arrêté";
}

}  // namespace velarin::hal

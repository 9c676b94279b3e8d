// Power plans through powercfg: the output reader, GUID validation and the two runs.
#include "velarin/hal/power_plan.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "velarin/hal/process.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_guid_byte(char c) { return is_hex(c) || c == '-'; }

// Whether `text` ends (or begins) with Unicode white space, using the trimming helper.
bool ends_with_space(std::string_view text) {
    const auto trimmed = trim_unicode(text);
    return !text.empty() && (trimmed.empty() || trimmed.data() + trimmed.size() != text.data() + text.size());
}
bool begins_with_space(std::string_view text) {
    const auto trimmed = trim_unicode(text);
    return !text.empty() && (trimmed.empty() || trimmed.data() != text.data());
}

HalError powercfg_unavailable(const ProcessError& error) {
    return HalError::unavailable("powercfg indisponible : " + error.message);
}

}  // namespace

HalResult<std::string> parse_active_scheme(std::string_view raw) {
    const std::string output = utf8_lossy(raw);
    const std::string_view text = output;
    // A qualifying piece is a run of hexadecimal digits and hyphens bounded by white space or
    // the ends of the text; any other byte glued to it makes the piece longer, so it fails.
    for (std::size_t start = 0; start < text.size();) {
        if (!is_guid_byte(text[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < text.size() && is_guid_byte(text[end])) ++end;
        const std::string_view run = text.substr(start, end - start);
        const bool bounded = (start == 0 || ends_with_space(text.substr(0, start))) &&
                             (end == text.size() || begins_with_space(text.substr(end)));
        if (bounded && run.size() == 36 && std::count(run.begin(), run.end(), '-') == 4) return std::string(run);
        start = end;
    }
    return std::unexpected(HalError::invalid_data("GUID du plan actif introuvable"));
}

bool is_plan_guid(std::string_view text) {
    constexpr std::array<std::size_t, 4> kHyphens = {8, 13, 18, 23};
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen_here = std::find(kHyphens.begin(), kHyphens.end(), i) != kHyphens.end();
        if (hyphen_here ? text[i] != '-' : !is_hex(text[i])) return false;
    }
    return true;
}

HalResult<std::string> PowercfgPlans::active_power_plan() const {
    ProcessOptions options;
    options.time_limit = time_limit_;
    const std::string arguments[] = {"/getactivescheme"};
    auto run = run_process(powercfg_, arguments, options);
    if (!run) return std::unexpected(powercfg_unavailable(run.error()));
    if (run->exit_code != 0) return std::unexpected(HalError::access_denied("powercfg a refusé la lecture du plan"));
    return parse_active_scheme(run->standard_output);
}

HalResult<void> PowercfgPlans::set_power_plan(std::string_view guid) const {
    // Only a GUID reaches powercfg, as one argument: never an option or other text.
    if (!is_plan_guid(guid)) {
        return std::unexpected(HalError::invalid_data("GUID de plan invalide : « " + utf8_lossy(guid) + " »"));
    }
    ProcessOptions options;
    options.time_limit = time_limit_;
    const std::string arguments[] = {"/setactive", std::string(guid)};
    auto run = run_process(powercfg_, arguments, options);
    if (!run) return std::unexpected(powercfg_unavailable(run.error()));
    if (run->exit_code != 0) {
        return std::unexpected(
            HalError::access_denied("powercfg a refusé le plan (" + exit_code_text(run->exit_code) + ")"));
    }
    return {};
}

}  // namespace velarin::hal

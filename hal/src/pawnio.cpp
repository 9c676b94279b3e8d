// The portable half of the PawnIO client: its error texts, the request layout and the module search.
#include "pawnio.hpp"

#include <cstring>

namespace velarin::hal {
namespace {

constexpr std::string_view kProjectPage = "https://pawnio.eu/";
constexpr std::string_view kModulesReleases = "https://github.com/namazso/PawnIO.Modules/releases";

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

bool names_file(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string display_pawnio_error(const PawnIoError& error) {
    using std::to_string;
    return std::visit(
        Overloaded{
            [](const pawnio::DriverMissing& e) {
                return "PawnIO absent ou arrêté (erreur " + to_string(e.code) + ") : installez PawnIO (" +
                       std::string(kProjectPage) + ") puis démarrez son service";
            },
            [](const pawnio::AdminRequired& e) {
                return "PawnIO exige des droits administrateur (erreur " + to_string(e.code) + ")";
            },
            [](const pawnio::ModuleNotFound& e) {
                return "module " + e.module + " introuvable (" + e.searched + ") : placez " + e.module +
                       " à côté de l'exécutable ou définissez " + e.env_var + " — les modules signés sont sur " +
                       std::string(kModulesReleases);
            },
            [](const pawnio::ModuleUnreadable& e) {
                return "module MSR illisible (" + e.path + ") : " + e.system_text;
            },
            [](const pawnio::ModuleLoadRefused& e) {
                return "chargement du module MSR refusé (erreur " + to_string(e.code) + ")";
            },
            [](const pawnio::FunctionRefused& e) {
                return "fonction " + e.function + " refusée par PawnIO (erreur " + to_string(e.code) + ")";
            },
            [](const pawnio::InvalidFunctionName& e) { return "nom de fonction PawnIO invalide : " + e.function; },
            [](const pawnio::AffinityRefused& e) {
                return "impossible de cibler le cœur " + to_string(e.processor) + " : affinité de thread refusée";
            },
        },
        error);
}

HalError pawnio_error_to_hal(PawnIoError error) {
    std::string message = display_pawnio_error(error);
    if (std::holds_alternative<pawnio::AdminRequired>(error)) return HalError::access_denied(std::move(message));
    return HalError::unavailable(std::move(message));
}

std::expected<std::array<std::byte, 40>, PawnIoError> pawnio_execute_request(std::string_view function,
                                                                             std::uint64_t argument) {
    bool ascii = true;
    for (const char c : function) ascii = ascii && static_cast<unsigned char>(c) <= 127;
    if (!ascii || function.size() >= 32) {
        return std::unexpected(PawnIoError(pawnio::InvalidFunctionName{std::string(function)}));
    }
    std::array<std::byte, 40> request{};
    std::memcpy(request.data(), function.data(), function.size());
    for (std::size_t i = 0; i < 8; ++i) request[32 + i] = static_cast<std::byte>((argument >> (8 * i)) & 0xFF);
    return request;
}

std::expected<std::filesystem::path, PawnIoError> locate_pawnio_module(
    std::string_view module, std::string_view env_var, const std::optional<std::string>& env_value,
    const std::optional<std::filesystem::path>& executable_folder) {
    const std::string variable(env_var);
    if (env_value && !env_value->empty()) {
        const std::filesystem::path path = utf8_path(*env_value);
        if (names_file(path)) return path;
        return std::unexpected(PawnIoError(pawnio::ModuleNotFound{*env_value, std::string(module), variable}));
    }
    if (executable_folder && !executable_folder->empty()) {
        const auto path = *executable_folder / utf8_path(module);
        if (names_file(path)) return path;
    }
    return std::unexpected(PawnIoError(pawnio::ModuleNotFound{std::string(module), std::string(module), variable}));
}

}  // namespace velarin::hal

// Registration of the service with the Service Control Manager.
#include "service.hpp"
#include "windows/win_util.hpp"

#include "fill.hpp"

namespace velarin::cli {
namespace {

constexpr wchar_t DISPLAY_NAME[] = L"Velarin HAL (accès matériel privilégié)";

std::string manager_unreachable(DWORD code) {
    return fill("gestionnaire de services inaccessible (code {}) : invite administrateur requise", code);
}

}  // namespace

ServiceResult install_service(std::ostream& out) {
    win::ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
    if (!manager) return std::unexpected(manager_unreachable(GetLastError()));

    std::wstring exe;
    DWORD path_error = 0;
    if (!win::executable_path(exe, path_error))
        return std::unexpected(fill("chemin de l'exécutable introuvable : {}", win::system_error_text(path_error)));
    const std::wstring command = L"\"" + exe + L"\" --service";

    {
        win::ScHandle service(CreateServiceW(manager.get(), SERVICE_NAME_W, DISPLAY_NAME, SERVICE_ALL_ACCESS,
                                             SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                             command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
        if (service) {
            const bool started = StartServiceW(service.get(), 0, nullptr) != 0;
            const DWORD start_error = started ? 0 : GetLastError();
            service.reset();
            manager.reset();
            if (started)
                out << fill("service {} installé et démarré\n", SERVICE_NAME);
            else
                out << fill("service {} installé (démarrage refusé, code {}) : sc start {}\n", SERVICE_NAME,
                            start_error, SERVICE_NAME);
            return {};
        }
    }

    const DWORD create_error = GetLastError();
    if (create_error != ERROR_SERVICE_EXISTS)
        return std::unexpected(fill("création du service refusée (code {})", create_error));

    // Already registered: the registration stays as it is and the service is only started.
    win::ScHandle service(OpenServiceW(manager.get(), SERVICE_NAME_W, SERVICE_START));
    manager.reset();
    if (!service) {
        out << fill("le service {} est déjà installé (démarrage impossible : accès refusé)\n", SERVICE_NAME);
        return {};
    }
    const bool started = StartServiceW(service.get(), 0, nullptr) != 0;
    const DWORD start_error = started ? 0 : GetLastError();
    service.reset();
    if (started || start_error == ERROR_SERVICE_ALREADY_RUNNING)
        out << fill("le service {} est déjà installé et tourne\n", SERVICE_NAME);
    else
        out << fill("le service {} est déjà installé (démarrage refusé, code {}) : sc start {}\n", SERVICE_NAME,
                    start_error, SERVICE_NAME);
    return {};
}

ServiceResult uninstall_service(std::ostream& out) {
    win::ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CREATE_SERVICE));
    if (!manager) return std::unexpected(manager_unreachable(GetLastError()));

    win::ScHandle service(OpenServiceW(manager.get(), SERVICE_NAME_W, SERVICE_ALL_ACCESS));
    if (!service) {
        const DWORD open_error = GetLastError();
        manager.reset();
        // Only a missing registration means "not installed"; a refused open is a failure.
        if (open_error != ERROR_SERVICE_DOES_NOT_EXIST)
            return std::unexpected(fill("ouverture du service refusée (code {})", open_error));
        out << fill("le service {} n'est pas installé\n", SERVICE_NAME);
        return {};
    }
    const bool deleted = DeleteService(service.get()) != 0;
    const DWORD delete_error = deleted ? 0 : GetLastError();
    service.reset();
    manager.reset();
    if (!deleted) return std::unexpected(fill("suppression du service refusée (code {})", delete_error));
    out << fill("service {} désinstallé\n", SERVICE_NAME);
    return {};
}

}  // namespace velarin::cli

// The service's run time: the dispatcher, the control handler, the status reports and the
// serving loop on the named pipe.
#include "request_handler.hpp"
#include "service.hpp"
#include "windows/pipe_server.hpp"
#include "windows/win_util.hpp"

#include <atomic>
#include "fill.hpp"
#include <mutex>

namespace velarin::cli {
namespace {

// The only state the control handler (dispatcher thread) and the service thread share: the
// stop flag, and the stop event while it exists. The lock makes "take the handle and signal it"
// one step, so the handler never signals a handle the service thread has closed meanwhile.
std::atomic<bool> g_stop_requested{false};
std::mutex g_stop_event_lock;
HANDLE g_published_stop_event = nullptr;
SERVICE_STATUS_HANDLE g_status_handle = nullptr;

void publish_stop_event(HANDLE event) {
    std::lock_guard lock(g_stop_event_lock);
    g_published_stop_event = event;
    // A stop that came before the event existed must not be lost.
    if (event && g_stop_requested.load()) SetEvent(event);
}

void report_status(DWORD state, DWORD exit_code = NO_ERROR) {
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_STOPPED ? 0 : SERVICE_ACCEPT_STOP;
    status.dwWin32ExitCode = exit_code;
    SetServiceStatus(g_status_handle, &status);
}

DWORD WINAPI service_control_handler(DWORD control, DWORD, LPVOID, LPVOID) {
    if (control == SERVICE_CONTROL_STOP) {
        g_stop_requested.exchange(true);
        std::lock_guard lock(g_stop_event_lock);
        if (g_published_stop_event) SetEvent(g_published_stop_event);
    }
    return NO_ERROR;
}

// Serves the pipe until the stop control; returns the error code of a failed set-up.
DWORD serve_until_stopped() {
    win::Handle stop_event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop_event) return GetLastError();
    publish_stop_event(stop_event.get());
    DWORD result = NO_ERROR;
    if (auto server = win::PipeServer::create()) {
        // Running means the pipe is there to be opened.
        report_status(SERVICE_RUNNING);
        server->serve(stop_event.get(), g_stop_requested,
                      [](std::string_view request) { return handle_request(request, system_keyboard()); });
    } else {
        result = server.error();
    }
    // Withdrawn before it is closed: the handler never signals a closed handle.
    publish_stop_event(nullptr);
    return result;
}

void WINAPI service_main(DWORD, LPWSTR*) {
    g_status_handle = RegisterServiceCtrlHandlerExW(SERVICE_NAME_W, service_control_handler, nullptr);
    if (!g_status_handle) return;
    report_status(SERVICE_START_PENDING);
    // A failed set-up (events, pipe) is reported to the service manager with its code.
    report_status(SERVICE_STOPPED, serve_until_stopped());
}

}  // namespace

int run_service_dispatcher(std::ostream& err) {
    static wchar_t name[] = L"VelarinHal";
    const SERVICE_TABLE_ENTRYW table[] = {{name, service_main}, {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherW(table)) {
        err << fill("erreur : démarrage par le Gestionnaire de services refusé (code {})\n", GetLastError());
        return 1;
    }
    return 0;
}

}  // namespace velarin::cli

#include "emergency_end.hpp"

#include "start_times.hpp"

#include "velarin/hal/process.hpp"
#include "velarin/ui/handlers/quiet_mode.hpp"
#include "velarin/ui/monitor/worker.hpp"
#include "velarin/ui/unix_time.hpp"

#include <QGuiApplication>

#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace velarin::ui {

namespace {

// How long the emergency end waits for the plan to be put back.
constexpr std::chrono::milliseconds kPlanLimit{150};

}  // namespace

void EmergencyEnd::set_plan(std::shared_ptr<PlanToPutBack> plan, std::shared_ptr<HandlerSystem> system,
                            std::optional<std::filesystem::path> config_folder, std::shared_ptr<OffWindow> off_window) {
    std::lock_guard lock(mutex_);
    plan_ = std::move(plan);
    system_ = std::move(system);
    config_folder_ = std::move(config_folder);
    off_window_ = std::move(off_window);
}

void EmergencyEnd::set_socket_path(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(mutex_);
    socket_path_ = std::move(path);
}

void EmergencyEnd::run(std::optional<std::chrono::steady_clock::time_point> requested) {
    if (const int socket = display_socket_.load(); socket >= 0) ::shutdown(socket, SHUT_RDWR);
    std::shared_ptr<PlanToPutBack> plan;
    std::shared_ptr<HandlerSystem> system;
    std::shared_ptr<OffWindow> off_window;
    std::optional<std::filesystem::path> config_folder, socket_path;
    {
        std::lock_guard lock(mutex_);
        plan = plan_;
        system = system_;
        off_window = off_window_;
        config_folder = config_folder_;
        socket_path = socket_path_;
    }
    if (plan && system && off_window && claim_plan_put_back()) {
        const auto guid = plan->with([](std::optional<std::string>& kept) { return kept; }).value_or(std::nullopt);
        if (guid) {
            const auto switched = off_window->wait_for(Lane::Plans, kPlanLimit,
                                                       [system, guid = *guid] { return system->set_power_plan(guid); });
            const auto warn = [](std::string_view line) {
                std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
            };
            journal_put_back(ChangeJournal(
                                 config_folder, [] { return unix_seconds_now(); }, warn),
                             warn, *guid, switched);
        }
    }
    hal::end_child_processes();
    if (socket_path) ::unlink(socket_path->c_str());
    end_times_emergency("emergency end", requested);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

int display_connection_socket() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return -1;
    // The toolkit has the X library loaded already; it is not linked here.
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (xcb == nullptr) return -1;
    using SocketOf = int (*)(xcb_connection_t*);
    const auto socket_of = reinterpret_cast<SocketOf>(::dlsym(xcb, "xcb_get_file_descriptor"));
    const int socket = socket_of != nullptr ? socket_of(x11->connection()) : -1;
    ::dlclose(xcb);
    return socket;
#else
    return -1;
#endif
}

}  // namespace velarin::ui

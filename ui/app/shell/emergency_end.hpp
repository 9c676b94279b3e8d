#pragma once
// The program's end served from another thread than the window's, when the window's thread has
// not ended the program in time (stuck in something that cannot be waited out): the end's
// watchdog (velarin/ui/desktop/end_watchdog.hpp) runs it. What it needs is given to it as the
// program comes to have it, from the window's thread, and read on the watchdog's.

#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/threads/off_window.hpp"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace velarin::ui {

class EmergencyEnd {
public:
    // The X server connection's socket of this application (its windows drawn there).
    void set_display_socket(int socket) { display_socket_.store(socket); }
    // What putting the replaced plan back takes (the switch in the plans' lane of the program's
    // off-window service), and where the journal is.
    void set_plan(std::shared_ptr<PlanToPutBack> plan, std::shared_ptr<HandlerSystem> system,
                  std::optional<std::filesystem::path> config_folder, std::shared_ptr<OffWindow> off_window);
    // The single-instance socket, removed for a later start.
    void set_socket_path(std::optional<std::filesystem::path> path);

    // Whether this caller is the one to put the replaced plan back: the first to ask is, the
    // window's end or this one.
    bool claim_plan_put_back() { return !plan_claimed_.exchange(true); }

    // Ends the process, in this order: the windows off the screen (the display connection closed:
    // the X server takes them away at once), the replaced plan put back unless the window's end
    // has taken that step (a bounded wait) and journaled, the children ended, the single-instance
    // socket removed; exit status 0. `requested` is when the end was asked for (for
    // VELARIN_END_TIMES).
    [[noreturn]] void run(std::optional<std::chrono::steady_clock::time_point> requested);

private:
    std::atomic<int> display_socket_{-1};
    std::atomic<bool> plan_claimed_{false};
    std::mutex mutex_;  // for the rest
    std::shared_ptr<PlanToPutBack> plan_;
    std::shared_ptr<HandlerSystem> system_;
    std::shared_ptr<OffWindow> off_window_;
    std::optional<std::filesystem::path> config_folder_;
    std::optional<std::filesystem::path> socket_path_;
};

// The socket of this application's connection to the X server, or -1 (another platform).
int display_connection_socket();

}  // namespace velarin::ui

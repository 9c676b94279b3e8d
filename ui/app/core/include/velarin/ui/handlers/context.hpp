// What every handler of the windows' callbacks shares: the chosen texts and the read-only flag,
// the machine (the SystemProbe and the few system operations beside it, reached off the window's
// thread, each device in its lane of the off-window service), the newest power status and
// processor temperature the reading threads read, the change journal, the deferred actions, and
// the three windows as the handlers reach them.
//
// A handler never owns a window. It asks for it at the moment it needs it: the main window's
// properties come through `MainWindowTarget::live()`, null once the window is gone or when asked
// from another thread, and the steps that need a window are then skipped; work that needs none
// (saving the preferences, the journal) is done all the same. Everything here runs on the
// user-interface thread, which reads no device itself: a handler asks the device's lane of the
// off-window service (on_plans, on_keyboard) and shows the outcome when it comes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velarin/hal/error.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/ui/monitor/locked_slot.hpp"
#include "velarin/ui/storage/files.hpp"
#include "velarin/ui/storage/journal.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/scheduler.hpp"
#include "velarin/ui/sections/diagnostic_lines.hpp"
#include "velarin/ui/sections/report_sections.hpp"
#include "velarin/ui/threads/off_window.hpp"
#include "velarin/ui/window/window_sink.hpp"

namespace velarin::ui {

// The system operations of the handlers beyond the SystemProbe. The program uses the platform's
// (platform_handler_system); tests script them.
class HandlerSystem {
public:
    virtual ~HandlerSystem() = default;
    // The active power plan's GUID and the switch to another (powercfg.exe on Windows).
    virtual hal::HalResult<std::string> active_power_plan() = 0;
    virtual hal::HalResult<void> set_power_plan(std::string_view guid) = 0;
    virtual hal::HalResult<double> read_cpu_temperature() = 0;
    // Start at sign-in (the Run value on Windows).
    virtual bool autostart_enabled() = 0;
    virtual IoResult<void> set_autostart(const std::filesystem::path& executable, bool enable) = 0;
    // Whether the clipboard tool that copy_to_clipboard runs is there (clip.exe in the system
    // folder on Windows).
    virtual bool clipboard_tool_present() = 0;
    virtual IoResult<void> copy_to_clipboard(std::string_view text) = 0;
    // The health report written to the Downloads folder, and a file opened in the user's program.
    virtual IoResult<std::filesystem::path> write_health_report_file(std::string_view html) = 0;
    virtual IoResult<void> open_file(const std::filesystem::path& path) = 0;
};

// This platform's operations: the library's power plans and temperature, the Run value or the
// autostart entry, the clipboard tool, the Downloads folder and the file opener.
std::unique_ptr<HandlerSystem> platform_handler_system();

// Whether the clipboard tool of this platform is there: clip.exe in the system folder on
// Windows, wl-copy or xclip on the search path elsewhere.
bool clipboard_tool_installed();

// The main window: its properties through the sink, and the models and globals that handlers
// replace whole.
class MainWindowTarget {
public:
    virtual ~MainWindowTarget() = default;
    // The window's properties while it exists (on this thread); null otherwise.
    virtual MainWindowSink* live() = 0;
    // The window's Backlight global; null when the window is gone.
    virtual WindowSink<BacklightSurface>* backlight() = 0;
    // These do nothing once the window is gone.
    virtual void set_source_rows(const std::vector<PageSection>& sections) = 0;
    virtual void set_compatibility_rows(const std::vector<GaugeRow>& rows) = 0;
    virtual void clear_thermal_cards() = 0;
    virtual void set_dark(bool dark) = 0;  // the window's own Theme.dark
};

// The monitoring overlay. Each operation does nothing once the overlay is gone; a failure of the
// window system to show or hide is ignored.
class OverlayTarget {
public:
    virtual ~OverlayTarget() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Moves the overlay to that corner of its monitor, when it is shown.
    virtual void place(bool top, bool left) = 0;
    virtual void set_dark(bool dark) = 0;  // the overlay's own Theme.dark
};

// The notification-area icon's properties while it exists; null otherwise.
class TrayTarget {
public:
    virtual ~TrayTarget() = default;
    virtual TraySink* live() = 0;
};

// One line per attempted change of machine state, in journal.log of the configuration folder.
// A failure is printed ("journal non écrit : {}") and given back, so that a handler with a
// status line shows it there (with_journal_failure); the change itself stands.
class ChangeJournal {
public:
    ChangeJournal(std::optional<std::filesystem::path> folder, std::function<std::uint64_t()> unix_now,
                  std::function<void(std::string_view)> warn)
        : folder_(std::move(folder)), unix_now_(std::move(unix_now)), warn_(std::move(warn)) {}

    IoResult<void> record(JournalActor actor, std::string_view subject, std::string_view detail,
                          const JournalResult& result) const;

private:
    std::optional<std::filesystem::path> folder_;
    std::function<std::uint64_t()> unix_now_;
    std::function<void(std::string_view)> warn_;
};

// The plan that quiet mode replaced, kept where every thread finds it: the program's end, when the
// window's thread cannot serve it, puts it back from another thread.
using PlanToPutBack = LockedSlot<std::optional<std::string>>;

// Captured once when the handlers are installed; lives as long as they do.
struct HandlerContext {
    const TextTable& table;
    bool english = false;    // the health report's language
    bool read_only = false;  // --read-only: no change of machine state
    // Shared with the work that runs off the window's thread, which may outlive the handlers.
    std::shared_ptr<hal::SystemProbe> probe;
    std::shared_ptr<HandlerSystem> system;
    Scheduler& scheduler;                                // later actions on the window's thread
    OffWindow& off_window;                               // work off the window's thread, its answer brought back
    std::optional<std::filesystem::path> config_folder;  // preferences, journal, exports
    std::optional<std::filesystem::path> executable;     // for the start-at-sign-in entry
    std::function<std::uint64_t()> unix_now;             // whole seconds since 1970 (0 before)
    std::function<void(std::string_view)> warn;          // one line on standard error
    MainWindowTarget& main_window;
    OverlayTarget& overlay;
    TrayTarget& tray;
    // The newest power status the monitoring read (nothing before the first, or while it fails
    // or is late).
    std::function<std::optional<hal::PowerStatus>()> power_status;
    // The newest processor temperature the reading threads read, or why they have none; nothing
    // before their first reading.
    std::function<std::optional<TemperatureReading>()> processor_temperature;
    // Shared with the switch's work, which keeps the plan it replaced there as soon as it has.
    std::shared_ptr<PlanToPutBack> plan_to_put_back;

    ChangeJournal journal() const { return ChangeJournal(config_folder, unix_now, warn); }
    // `work(system)` in the power plans' lane, then `done(outcome)` on the window's thread.
    template <class Work, class Done>
    void on_plans(Work work, Done done) const {
        off_window.run(
            Lane::Plans, [work = std::move(work), system = system] { return work(*system); }, std::move(done));
    }
    // `work(probe)` in the keyboard backlight's lane, then `done(outcome)` on the window's thread.
    template <class Work, class Done>
    void on_keyboard(Work work, Done done) const {
        off_window.run(
            Lane::Keyboard, [work = std::move(work), probe = probe] { return work(*probe); }, std::move(done));
    }
    std::string_view text(TextEntry entry) const { return table[entry]; }
    // "not read: no answer within {} s" for a read that `limit` did not see answered.
    std::string not_read(std::chrono::seconds limit) const;

    // `done` as it is, and `late()` on the window's thread once `limit` has passed without it
    // having run: a page's read that hangs says so instead of its working text staying for good
    // (its answer, should it come later, is still shown).
    template <class Done, class Late>
    auto within(std::chrono::seconds limit, Done done, Late late) const {
        auto answered = std::make_shared<bool>(false);
        scheduler.after(limit, [answered, late = std::move(late)]() mutable {
            if (!*answered) late();
        });
        return [answered, done = std::move(done)](auto outcome) mutable {
            *answered = true;
            done(std::move(outcome));
        };
    }
};

// How long a page's read is given (the keyboard backlight's state, the active plan, the
// interface detection's probes) before the page says it did not answer.
inline constexpr std::chrono::seconds kPageReadLimit{10};

// The reason of every refusal in read-only mode.
inline constexpr std::string_view kReadOnlyReason = "mode lecture seule";
// A status line followed by the failure of the journal line of its change:
// "{status} — Échec : journal.log : {error}" (TextEntry::FailedPrefix as the "failed" word); the status alone
// when the journal was written.
std::string with_journal_failure(std::string_view status, const IoResult<void>& journaled, const TextTable& table);

// The template with every "{}" replaced by the value, left to right; the value is inserted as it
// is, and a template without "{}" comes back unchanged.
std::string fill_placeholder(std::string_view text, std::string_view value);

// The error's display text ("ressource non disponible : …").
std::string error_text(const hal::HalError& error);

}  // namespace velarin::ui

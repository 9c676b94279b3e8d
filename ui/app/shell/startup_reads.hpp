#pragma once
// What the start-up reads of the machine (its identity and profile; the profiles folder, the power
// status and one processor temperature for the page sections), each off the window's thread
// through the off-window service. None is waited for: the window is made at once with each read's
// working text, each answer is taken into the machine's facts on the window's thread when it
// comes, and a read still unanswered past its limit is named not read there ("not read: no answer
// within N s"); an answer that comes later still is taken all the same. The system report is the
// report thread's (the beat takes its sections as they are read).

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/ui/cell.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/sections/machine_facts.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/threads/off_window.hpp"

#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace velarin::ui {

// How long each read of the start-up is given before it is named not read: a few file reads that
// answer at once, with room for a busy machine.
inline constexpr std::chrono::seconds kStartReadLimit{5};
// How long the window waits for the report thread's first run before naming the sections it has
// not given as not read: the run's own limit, and a little more for its answer to come back.
std::chrono::seconds start_report_limit();

// What the start-up reads with.
struct StartupReadSources {
    OffWindow& off_window;
    QObject& context;  // the limits' timers, ended with it
    std::shared_ptr<hal::SystemProbe> probe;
    std::shared_ptr<HandlerSystem> system;
    std::function<hal::HalResult<hal::MachineIdentity>()> read_identity;
    std::filesystem::path profiles_folder;
    const TextTable& table;
    std::function<void(std::string_view)> warn;  // one line per read that failed or came late
};

// The BIOS catalogue compiled into the program (none, with a warning, when it does not load).
std::optional<hal::Catalog> load_startup_catalog(const StartupReadSources& sources);

// Starts the reads; `changed` is called on the window's thread each time one of them changed
// `facts` (an answer, or a limit passed).
void start_machine_reads(const StartupReadSources& sources, Cell<MachineFacts> facts, std::function<void()> changed);

}  // namespace velarin::ui

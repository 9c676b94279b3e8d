#pragma once
// What the start-up reads of the machine before its first window (its identity and profile, one
// system report, the BIOS catalogue; then the profiles folder, the power status and one processor
// temperature for the page sections): each read off the window's thread through the off-window
// service, waited for no longer than its limit while the event loop is served, so that an end
// request is honoured meanwhile. A read that has not answered by then is left to end on its own
// and taken as unread.

#include "velarin/hal/catalog.hpp"
#include "velarin/hal/identity.hpp"
#include "velarin/hal/probe.hpp"
#include "velarin/hal/system_report.hpp"
#include "velarin/ui/handlers/context.hpp"
#include "velarin/ui/sections/detail_rows.hpp"
#include "velarin/ui/sections/identity_block.hpp"
#include "velarin/ui/texts/language.hpp"
#include "velarin/ui/threads/off_window.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace velarin::ui {

// What the start-up reads with, and how it is told of a request to end.
struct StartupReadSources {
    OffWindow& off_window;
    std::shared_ptr<hal::SystemProbe> probe;
    std::shared_ptr<HandlerSystem> system;
    std::function<hal::HalResult<hal::MachineIdentity>()> read_identity;
    std::filesystem::path profiles_folder;
    const TextTable& table;
    std::function<bool()> end_requested;
    std::function<void(std::string_view)> warn;  // one line per read that failed or came late
};

struct StartupMachine {
    IdentityProducts identity;
    hal::SystemReport report;  // empty when it failed or came late
    std::optional<hal::Catalog> catalog;
};

// The identity and profile, one system report and the catalogue; nothing when an end request came
// first (the start-up then stops at its next step). `meanwhile` runs on the window's thread while
// they are read, before the wait.
std::optional<StartupMachine> read_startup_machine(const StartupReadSources& sources,
                                                   const std::function<void()>& meanwhile = {});

// The twelve page sections, from what the start-up read of the machine and the profiles folder
// (loaded again for its own section), the power status and one processor temperature reading;
// nothing when an end request came first.
std::optional<PageSections> read_page_sections(const StartupReadSources& sources, const IdentityProducts& identity,
                                               const hal::SystemReport& report,
                                               const std::optional<hal::Catalog>& catalog);

}  // namespace velarin::ui

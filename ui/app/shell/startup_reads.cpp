#include "startup_reads.hpp"

#include "velarin/hal/system_report_runner.hpp"
#include "velarin/ui/monitor/thermal.hpp"
#include "velarin/ui/sections/report_sections.hpp"

#include <QTimer>

#include <string>
#include <type_traits>
#include <utility>

namespace velarin::ui {

namespace {

// `work` off the window's thread; `take(answer, facts)` on the window's thread when it comes, and
// `late(facts)` once `limit` has passed without it. Each changes the facts, and `changed` follows.
template <class Work, class Take, class Late>
void read_into(const StartupReadSources& sources, const Cell<MachineFacts>& facts, const std::function<void()>& changed,
               std::chrono::milliseconds limit, Work work, Take take, Late late) {
    using Result = std::invoke_result_t<Work&>;
    auto answered = std::make_shared<bool>(false);
    sources.off_window.run(Lane::Own, std::move(work), [facts, changed, answered, take](Result got) {
        *answered = true;
        take(std::move(got), *facts.borrow());
        if (changed) changed();
    });
    QTimer::singleShot(limit, &sources.context, [facts, changed, answered, late] {
        if (*answered) return;
        late(*facts.borrow());
        if (changed) changed();
    });
}

}  // namespace

std::chrono::seconds start_report_limit() { return hal::kSystemReportTimeLimit + std::chrono::seconds(5); }

std::optional<hal::Catalog> load_startup_catalog(const StartupReadSources& sources) {
    auto catalog = hal::load_catalog(hal::bios_catalog_toml());
    if (catalog) return std::move(*catalog);
    sources.warn("catalogue BIOS illisible : " + catalog.error().text());
    return std::nullopt;
}

void start_machine_reads(const StartupReadSources& sources, Cell<MachineFacts> facts, std::function<void()> changed) {
    const TextTable& table = sources.table;
    const std::string not_read = not_read_text(table, static_cast<std::uint32_t>(kStartReadLimit.count()));
    const auto warn = sources.warn;

    read_into(
        sources, facts, changed, kStartReadLimit,
        [read_identity = sources.read_identity, folder = sources.profiles_folder, table = &table] {
            return build_identity_block(read_identity(), folder, *table);
        },
        [](IdentityProducts identity, MachineFacts& machine) {
            machine.identity = std::move(identity);
            machine.identity_read = true;
        },
        [&table, not_read, warn](MachineFacts& machine) {
            machine.identity = identity_not_read(table, not_read);
            machine.identity_read = true;
            if (warn) warn("identité de la machine indisponible : délai de lecture dépassé");
        });
    read_into(
        sources, facts, changed, kStartReadLimit,
        [folder = sources.profiles_folder] { return hal::load_profiles(folder); },
        [](ProfilesLoad profiles, MachineFacts& machine) { machine.profiles = std::move(profiles); },
        [not_read](MachineFacts& machine) {
            machine.profiles = std::unexpected(hal::ProfileLoadError{hal::ProfileLoadError::Other, not_read});
        });
    read_into(
        sources, facts, changed, kStartReadLimit, [probe = sources.probe] { return probe->power_status(); },
        [&table](hal::HalResult<hal::PowerStatus> status, MachineFacts& machine) {
            machine.power_status = power_status_read(table, status);
        },
        [not_read](MachineFacts& machine) { machine.power_status = std::unexpected(not_read); });
    read_into(
        sources, facts, changed, kStartReadLimit, [system = sources.system] { return system->read_cpu_temperature(); },
        [&table](hal::HalResult<double> temperature, MachineFacts& machine) {
            // A newer one from the Thermal page's opening stands.
            if (machine.cpu_temperature_renewed) return;
            if (temperature)
                machine.cpu_temperature = *temperature;
            else
                machine.cpu_temperature =
                    std::unexpected(failure_text(temperature.error(), TextEntry::NoTemperatureSource, table));
        },
        [not_read](MachineFacts& machine) {
            if (!machine.cpu_temperature_renewed) machine.cpu_temperature = std::unexpected(not_read);
        });
}

}  // namespace velarin::ui

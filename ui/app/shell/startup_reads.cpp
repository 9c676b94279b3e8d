#include "startup_reads.hpp"

#include "velarin/hal/system_report_runner.hpp"
#include "velarin/ui/sections/page_sections.hpp"
#include "velarin/ui/sections/report_sections.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace velarin::ui {

namespace {

// How long the start-up waits for the reads that fill its page sections (the power status, one
// temperature, the profiles folder), each a few file reads that answer at once, with room for a
// busy machine: a read that has not answered by then (a hung driver) leaves its part of the
// sections as unread, and the monitoring shows its figures, or their absence, from its first
// second.
constexpr std::chrono::seconds kStartReadLimit{5};
// How long it waits for the machine's identity: the firmware table, read at once.
constexpr std::chrono::seconds kIdentityReadLimit{5};
// How long it waits for the system report: its run's own limit, and a little more for the answer
// of a run that the limit ended to come back.
constexpr std::chrono::seconds kStartReportLimit = hal::kSystemReportTimeLimit + std::chrono::seconds(5);

constexpr std::string_view kLate = "délai de lecture dépassé";

// An answer waited for: whether it has come, and until when it is waited for.
struct Awaited {
    std::function<bool()> came;
    std::chrono::steady_clock::time_point limit;
};

template <class Result>
struct Answer {
    std::shared_ptr<std::optional<Result>> answer;  // filled on the window's thread when it comes
    Awaited awaited;
};

// `work` off the window's thread, its answer kept when it comes, waited for `limit` at most.
template <class Work>
auto answer_of(OffWindow& off_window, Work work, std::chrono::milliseconds limit)
    -> Answer<std::invoke_result_t<Work&>> {
    using Result = std::invoke_result_t<Work&>;
    auto answer = std::make_shared<std::optional<Result>>();
    off_window.run(Lane::Own, std::move(work), [answer](Result got) { answer->emplace(std::move(got)); });
    return {answer, {[answer] { return answer->has_value(); }, std::chrono::steady_clock::now() + limit}};
}

// Waits, serving the event loop, until each answer has come or is past its limit. False when an
// end request came first.
bool wait_for_answers(const std::function<bool()>& end_requested, std::initializer_list<Awaited> answers) {
    // A request from outside wakes this thread at once (its notifier); this look is for the rest,
    // a few times a second while the start-up waits.
    QObject waker;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &waker, [] {});
    look.start(std::chrono::milliseconds(100));
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (std::ranges::all_of(answers, [&](const Awaited& one) { return one.came() || now >= one.limit; }))
            return true;
        if (end_requested && end_requested()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace

std::optional<StartupMachine> read_startup_machine(const StartupReadSources& sources,
                                                   const std::function<void()>& meanwhile) {
    auto identity = answer_of(
        sources.off_window,
        [read_identity = sources.read_identity, folder = sources.profiles_folder, table = &sources.table] {
            return build_identity_block(read_identity(), folder, *table);
        },
        kIdentityReadLimit);
    auto report = answer_of(
        sources.off_window, [probe = sources.probe] { return probe->run_system_report(); }, kStartReportLimit);
    if (meanwhile) meanwhile();
    if (!wait_for_answers(sources.end_requested, {identity.awaited, report.awaited})) return std::nullopt;

    StartupMachine machine;
    if (auto& block = *identity.answer) {
        machine.identity = std::move(*block);
    } else {
        machine.identity = build_identity_block(std::unexpected(hal::HalError::unavailable(std::string(kLate))),
                                                sources.profiles_folder, sources.table);
        sources.warn("identité de la machine indisponible : " + std::string(kLate));
    }
    if (auto& run = *report.answer; run && *run) {
        machine.report = std::move(**run);
    } else {
        sources.warn("rapport système indisponible : " +
                     (run ? hal::display_hal_error(run->error()) : std::string("délai dépassé")));
    }
    if (auto catalog = hal::load_catalog(hal::bios_catalog_toml())) {
        machine.catalog = std::move(*catalog);
    } else {
        sources.warn("catalogue BIOS illisible : " + catalog.error().text());
    }
    return machine;
}

std::optional<PageSections> read_page_sections(const StartupReadSources& sources, const IdentityProducts& identity,
                                               const hal::SystemReport& report,
                                               const std::optional<hal::Catalog>& catalog) {
    auto profiles = answer_of(
        sources.off_window, [folder = sources.profiles_folder] { return hal::load_profiles(folder); }, kStartReadLimit);
    auto power_status = answer_of(
        sources.off_window, [probe = sources.probe] { return probe->power_status(); }, kStartReadLimit);
    auto temperature = answer_of(
        sources.off_window, [system = sources.system] { return system->read_cpu_temperature(); }, kStartReadLimit);
    if (!wait_for_answers(sources.end_requested, {profiles.awaited, power_status.awaited, temperature.awaited}))
        return std::nullopt;
    const auto late = [] { return hal::HalError::unavailable(std::string(kLate)); };
    const ProfilesLoad loaded = profiles.answer->value_or(
        std::unexpected(hal::ProfileLoadError{hal::ProfileLoadError::Other, std::string(kLate)}));
    const auto status = power_status.answer->value_or(std::unexpected(late()));
    const StartupSectionInputs inputs{
        .table = sources.table,
        .report = report,
        .catalog = catalog ? &*catalog : nullptr,
        .identity = identity.block,
        .summary = identity.summary,
        .profiles = loaded,
        .power_status = status ? std::optional(*status) : std::nullopt,
        .cpu_temperature = temperature_reading(temperature.answer->value_or(std::unexpected(late()))),
    };
    return ui::build_page_sections(inputs);
}

}  // namespace velarin::ui

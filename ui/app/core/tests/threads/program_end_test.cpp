// The program's end run by two threads at once (here under ThreadSanitizer too): the window's
// thread held while the watchdog ends the program, or the other way round, each caught at every
// moment of the plan's switch by the fakes' own hooks. Whoever ends the process, it ends with 0,
// the plan back and one journal line, never before.
#include "velarin/ui/desktop/program_end.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../monitor/fakes.hpp"
#include "../temp_dir.hpp"

namespace velarin::ui {
namespace {

using namespace std::chrono_literals;
using testing::Gate;

const std::string kReplaced = "381b4222-f694-41f0-9685-ff5bb260df2e";
const std::string kSaver = "a1841308-3541-4fab-bc81-f71556f20b4a";

// The window's post of a program whose window's thread is busy: nothing posted ever runs.
class IdlePost final : public WindowPost {
public:
    bool post(std::function<void()>) override { return !cut_.load(); }
    void cut_off() override { cut_.store(true); }
    bool cut_off_already() const override { return cut_.load(); }

private:
    std::atomic<bool> cut_{false};
};

// Power plans whose switch takes as long as the test holds it.
class SlowPlans final : public HandlerSystem {
public:
    hal::HalResult<std::string> active_power_plan() override {
        std::lock_guard lock(mutex_);
        return active_;
    }
    hal::HalResult<void> set_power_plan(std::string_view guid) override {
        ++switches;
        switching.open();
        if (hold) release.wait(60s);
        std::lock_guard lock(mutex_);
        active_ = std::string(guid);
        return {};
    }
    hal::HalResult<double> read_cpu_temperature() override { return 40.0; }
    bool autostart_enabled() override { return false; }
    IoResult<void> set_autostart(const std::filesystem::path&, bool) override { return {}; }
    bool clipboard_tool_present() override { return false; }
    IoResult<void> copy_to_clipboard(std::string_view) override { return {}; }
    IoResult<std::filesystem::path> write_health_report_file(std::string_view) override {
        return std::unexpected(std::string("-"));
    }
    IoResult<void> open_file(const std::filesystem::path&) override { return {}; }

    std::string active() const {
        std::lock_guard lock(mutex_);
        return active_;
    }
    std::atomic<bool> hold{false};
    Gate switching;
    Gate release;
    std::atomic<int> switches{0};

private:
    mutable std::mutex mutex_;
    std::string active_ = kSaver;
};

// Where the end stands when the other thread comes: the first thread held before the switch (in
// the windows' step), during it (the switch itself held), or after it (once its step is done).
enum class Moment { BeforeTheSwitch, DuringTheSwitch, AfterTheSwitch };
// How the second thread ends the program: the window's thread's own end, the window's thread
// inside the exit the toolkit makes when the display went away, or the watchdog.
enum class Second { WindowsEnd, ExitInsideTheToolkit, Watchdog };

struct Exit {
    int status;
    std::string plan;     // the active plan at that moment
    std::size_t journal;  // journal lines at that moment
};

// One program's end: its machine, its journal, what its parts did and the holds of the moments.
struct Rig {
    explicit Rig(const std::filesystem::path& folder) : folder(folder) {
        std::filesystem::remove(folder / "journal.log");
        plan->with([](std::optional<std::string>& kept) { kept = kReplaced; });
    }

    std::size_t journal_lines() const {
        std::ifstream in(folder / "journal.log");
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }
    std::string journal_text() const {
        std::ifstream in(folder / "journal.log");
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::vector<Exit> exits_seen() {
        std::lock_guard lock(mutex);
        return exits;
    }

    ProgramEnd::Options options(std::chrono::milliseconds plan_limit) {
        return {.exit =
                    [this](int status) {
                        std::lock_guard lock(mutex);
                        exits.push_back({status, system->active(), journal_lines()});
                    },
                .begins = [this] { ++begins; },
                .step_done =
                    [this](std::string_view step, EndForm, std::chrono::steady_clock::time_point) {
                        if (step == "plan put back" && hold_after) hold_if_first();
                    },
                .waits =
                    [this](std::string_view step, EndForm) {
                        if (step == "plan put back") waiting_for_plan.open();
                    },
                .plan_limit = plan_limit};
    }
    void wire(ProgramEnd& end) {
        end.set_window_parts({.hide_windows =
                                  [this] {
                                      if (hold_before) hold_if_first();
                                  },
                              .stop_threads = [this] { ++stopped; },
                              .join_threads = [] {},
                              .release_hold = [this] { ++holds_released; }});
        end.set_windows_elsewhere([this] {
            ++displays_closed;
            if (hold_before) hold_if_first();
        });
        end.set_plan(plan, system, folder, off_window);
        end.set_socket_path(folder / "instance.sock");
    }
    void hold_if_first() {
        if (std::this_thread::get_id() != first.load()) return;
        first_held.open();
        release_first.wait(60s);
    }

    std::filesystem::path folder;
    std::shared_ptr<SlowPlans> system = std::make_shared<SlowPlans>();
    std::shared_ptr<PlanToPutBack> plan = std::make_shared<PlanToPutBack>();
    std::shared_ptr<OffWindow> off_window = std::make_shared<OffWindow>(std::make_shared<IdlePost>());
    std::atomic<std::thread::id> first;
    bool hold_before = false;
    bool hold_after = false;
    Gate first_held, release_first, waiting_for_plan;
    std::atomic<int> begins{0}, stopped{0}, holds_released{0}, displays_closed{0};
    std::mutex mutex;
    std::vector<Exit> exits;
};

// Each moment of the switch, each way the second thread comes: whoever ends the process ends it
// with 0, the plan back and its one journal line written; the switch made once, the end begun once.
TEST(ProgramEnd, TwoThreadsAtEveryMomentOfTheSwitchPutThePlanBackOnceAndEndWithZero) {
    struct Case {
        Moment moment;
        bool watchdog_first;  // else the window's thread's own end comes first
        Second second;
    };
    std::vector<Case> cases;
    for (const Moment moment : {Moment::BeforeTheSwitch, Moment::DuringTheSwitch, Moment::AfterTheSwitch}) {
        cases.push_back({moment, true, Second::WindowsEnd});
        cases.push_back({moment, true, Second::ExitInsideTheToolkit});
        cases.push_back({moment, false, Second::Watchdog});
    }
    const char* kMoments[] = {"before the switch", "during the switch", "after the switch"};
    const char* kSeconds[] = {"the window's end", "the exit inside the toolkit", "the watchdog"};
    testing::TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kMoments[static_cast<int>(c.moment)]) + ", then " +
                     kSeconds[static_cast<int>(c.second)]);
        Rig rig(folder.path());
        rig.hold_before = c.moment == Moment::BeforeTheSwitch;
        rig.hold_after = c.moment == Moment::AfterTheSwitch;
        rig.system->hold = c.moment == Moment::DuringTheSwitch;
        // A slow write within the limit: the limit never decides here.
        ProgramEnd end(rig.options(60s));
        rig.wire(end);

        const EndForm first_form = c.watchdog_first ? EndForm::Elsewhere : EndForm::WindowThread;
        std::thread first_thread([&] {
            rig.first.store(std::this_thread::get_id());
            end.run(first_form);
            end.finish(0, first_form);
        });
        ASSERT_TRUE(c.moment == Moment::DuringTheSwitch ? rig.system->switching.wait() : rig.first_held.wait());
        const EndForm second_form = c.second == Second::WindowsEnd ? EndForm::WindowThread : EndForm::Elsewhere;
        std::thread second_thread([&] {
            end.run(second_form);
            end.finish(0, second_form);
        });
        if (c.moment == Moment::DuringTheSwitch) {
            // The second waits for the switch under way, which then ends.
            ASSERT_TRUE(rig.waiting_for_plan.wait());
            rig.system->release.open();
        }
        // Before the switch the second makes it itself; after it, it finds it done.
        second_thread.join();
        rig.release_first.open();
        first_thread.join();

        const std::vector<Exit> exits = rig.exits_seen();
        ASSERT_EQ(exits.size(), 2u);
        for (const Exit& exit : exits) {
            EXPECT_EQ(exit.status, 0);
            EXPECT_EQ(exit.plan, kReplaced) << "the process ended before the plan was back";
            EXPECT_EQ(exit.journal, 1u) << "the process ended before the journal line";
        }
        EXPECT_EQ(rig.system->switches.load(), 1);
        EXPECT_EQ(rig.journal_lines(), 1u) << rig.journal_text();
        EXPECT_NE(rig.journal_text().find("plan précédent restauré (" + kReplaced + ")\tok"), std::string::npos);
        EXPECT_EQ(rig.begins.load(), 1);
        EXPECT_LE(rig.stopped.load(), 1);
        EXPECT_LE(rig.holds_released.load(), 1);
        EXPECT_EQ(rig.plan->with([](std::optional<std::string>& kept) { return kept.has_value(); }),
                  std::optional<bool>(false))
            << "forgotten once back";
    }
}

// A switch that does not answer within its limit is given up and journaled as such, and the
// process still ends with 0; the other thread waits for that no longer than the limit.
TEST(ProgramEnd, AHungSwitchIsGivenUpAtItsLimitAndJournaled) {
    testing::TempDir folder;
    Rig rig(folder.path());
    rig.system->hold = true;
    ProgramEnd end(rig.options(50ms));
    rig.wire(end);
    std::thread watchdog([&] {
        end.run(EndForm::Elsewhere);
        end.finish(0, EndForm::Elsewhere);
    });
    ASSERT_TRUE(rig.system->switching.wait());
    end.run(EndForm::WindowThread);
    end.finish(0, EndForm::WindowThread);
    watchdog.join();
    const std::vector<Exit> exits = rig.exits_seen();
    ASSERT_EQ(exits.size(), 2u);
    for (const Exit& exit : exits) {
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(exit.journal, 1u);
    }
    EXPECT_NE(rig.journal_text().find("restauration du plan " + kReplaced + "\téchec : pas de réponse à temps"),
              std::string::npos)
        << rig.journal_text();
    rig.system->release.open();  // the switch's thread ends on its own
}

// A request that the window's thread does not serve: the watchdog ends the program from its own
// thread, its way (the display closed, the socket removed), with the plan back and journaled.
TEST(ProgramEnd, TheWatchdogServesARequestTheWindowsThreadDoesNot) {
    testing::TempDir folder;
    Rig rig(folder.path());
    auto options = rig.options(60s);
    options.watchdog = true;
    ProgramEnd end(options);
    rig.wire(end);
    std::ofstream(folder.path() / "instance.sock") << "";
    end.request(std::chrono::steady_clock::now() - 1s);  // its time has passed
    ASSERT_TRUE(testing::eventually([&] { return !rig.exits_seen().empty(); }));
    const Exit exit = rig.exits_seen()[0];
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.plan, kReplaced);
    EXPECT_EQ(exit.journal, 1u);
    EXPECT_EQ(rig.displays_closed.load(), 1);
    EXPECT_EQ(rig.stopped.load(), 0) << "the window's thread's parts are its own";
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "instance.sock"));
}

}  // namespace
}  // namespace velarin::ui

// The Linux report's sources, each read apart from the others: a source that hangs holds only its
// own sections, for its limit in the first run and not at all in the next ones, and is not read a
// second time while its first read hangs.
#include "../../src/linux/report_sources.hpp"  // internal to the library

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace velarin::hal {
namespace {

using namespace std::chrono_literals;

// A read that waits until it is let go.
class Hold {
public:
    void wait() {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [&] { return free_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        free_ = true;
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool free_ = false;
};

TEST(ReportSources, AHungSourceHoldsOnlyItsOwnSectionsAndIsNotReadAgainWhileItHangs) {
    const auto hold = std::make_shared<Hold>();
    const auto plan_reads = std::make_shared<std::atomic<int>>(0);
    const ReportSource sources[] = {
        {"processor",
         {"cpu"},
         [](SystemReport& r) {
             r.cpu = CpuInfo{"x", 2, 4, 2400};
         }},
        {"power plan",
         {"power_plan"},
         [hold, plan_reads](SystemReport& r) {
             ++*plan_reads;
             hold->wait();
             r.power_plan = "Balanced";
         }},
        {"thermal zones",
         {"thermal_zones", "processor_temperatures"},
         [](SystemReport& r) {
             r.thermal_zones = std::vector<ThermalZone>{{"acpitz", 45.0}};
         }},
        {"failing", {"devices"}, [](SystemReport&) { throw std::runtime_error("no"); }},
    };
    const std::filesystem::path folder = "/report-sources-test/hung";

    // Long enough for the others' threads to start and answer on a loaded machine.
    constexpr auto kLimit = 3s;
    const auto first_began = std::chrono::steady_clock::now();
    const SystemReport first = read_report_sources(folder, sources, kLimit);
    EXPECT_GE(std::chrono::steady_clock::now() - first_began, kLimit) << "the hung source was given its limit";
    EXPECT_EQ(first.cpu, (CpuInfo{"x", 2, 4, 2400}));
    EXPECT_EQ(first.thermal_zones, (std::vector<ThermalZone>{{"acpitz", 45.0}}));
    EXPECT_FALSE(first.power_plan);
    EXPECT_EQ(section_not_read(first, "power_plan"), 3u);
    EXPECT_FALSE(first.devices);
    EXPECT_FALSE(section_not_read(first, "devices")) << "a source that failed gave nothing: not a hang";
    EXPECT_FALSE(section_not_read(first, "processor_temperatures")) << "the zones answered without it";

    // The next runs find the read under way past its limit: they neither wait for it nor start
    // it again. (Their time is not measured: a loaded machine may take long over the others.)
    for (int run = 0; run < 2; ++run) {
        const SystemReport again = read_report_sources(folder, sources, kLimit);
        EXPECT_EQ(again.cpu, first.cpu);
        EXPECT_EQ(section_not_read(again, "power_plan"), 3u);
    }
    EXPECT_EQ(plan_reads->load(), 1);

    // Once it answers, a later run has its answer (the late one, or a read of its own).
    hold->release();
    SystemReport answered;
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!answered.power_plan && std::chrono::steady_clock::now() < until)
        answered = read_report_sources(folder, sources, kLimit);
    EXPECT_EQ(answered.power_plan, "Balanced");
    EXPECT_FALSE(answered.not_read);
}

// A run's sources are read in turn by one worker, off the calling thread: a run makes no thread
// for each source (each one costs the machine far more than a read of a few files).
TEST(ReportSources, ARunsSourcesAreReadInTurnByOneWorker) {
    std::mutex mutex;
    std::set<std::thread::id> readers;
    std::vector<std::string> order;
    const auto source = [&](std::string name) {
        return [&, name](SystemReport&) {
            std::lock_guard lock(mutex);
            readers.insert(std::this_thread::get_id());
            order.push_back(name);
        };
    };
    const ReportSource sources[] = {{"one", {"cpu"}, source("one")},
                                    {"two", {"power_plan"}, source("two")},
                                    {"three", {"devices"}, source("three")}};
    for (int run = 0; run < 2; ++run) {
        readers.clear();
        order.clear();
        const SystemReport report = read_report_sources("/report-sources-test/turn", sources, 60s);
        EXPECT_FALSE(report.not_read);
        EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "three"}));
        ASSERT_EQ(readers.size(), 1u);
        EXPECT_NE(*readers.begin(), std::this_thread::get_id());
    }
}

// Two machines' sources of the same name are two reads: one hung does not hold the other.
TEST(ReportSources, ReadsUnderWayAreKeptByFolder) {
    const auto hold = std::make_shared<Hold>();
    const ReportSource hung[] = {{"power plan", {"power_plan"}, [hold](SystemReport&) { hold->wait(); }}};
    const ReportSource answering[] = {{"power plan", {"power_plan"}, [](SystemReport& r) { r.power_plan = "x"; }}};
    EXPECT_EQ(section_not_read(read_report_sources("/report-sources-test/a", hung, 1500ms), "power_plan"), 2u)
        << "the limit in whole seconds, rounded up";
    EXPECT_EQ(read_report_sources("/report-sources-test/b", answering, 60s).power_plan, "x");
    hold->release();
}

}  // namespace
}  // namespace velarin::hal

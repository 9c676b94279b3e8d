// The names of the monitoring's threads as the system shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "../fakes.hpp"
#include "velarin/ui/monitor/runtime.hpp"

namespace velarin::ui {
namespace {

std::set<std::string> thread_names_of_this_process() {
    std::set<std::string> names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name)) names.insert(name);
    }
    return names;
}

TEST(ThreadNames, TheRuntimesThreadsCarryTheirWholeNames) {
    auto clock = std::make_shared<testing::DrivenClock>();
    MonitorSources sources{std::make_shared<testing::ScriptedProbe>(),
                           std::make_shared<testing::ScriptedProbe>(),
                           std::make_shared<testing::ScriptedSensors>(),
                           {},
                           clock};
    MonitorRuntime runtime(std::move(sources), clock->now());
    ASSERT_TRUE(runtime.start_report_and_readings());
    // Each thread names itself as it begins.
    for (const ThreadRole role : {ThreadRole::Report, ThreadRole::Reader, ThreadRole::StandByReader}) {
        EXPECT_TRUE(testing::eventually([&] {
            return thread_names_of_this_process().contains(std::string(thread_name(role)));
        })) << thread_name(role);
    }
    runtime.stop();
}

}  // namespace
}  // namespace velarin::ui

// The real desktop program's memory, seen from outside (its mappings in /proc): what it holds
// where the machine has fonts of the embedded families installed.
#include "desktop_program.hpp"

#include <string>

namespace velarin::ui {
namespace {

using namespace program_test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The machine running the tests has Inter and JetBrains Mono installed (the build embeds them
// from there): every text the window draws still comes from the embedded faces, and none of the
// machine's files of those families is opened beside them.
TEST(ProgramMemory, NoFileOfTheEmbeddedFamiliesIsOpenedWhereTheMachineHasThem) {
    DesktopProgram program;
    write_text(program.config() / "notice-accepted", "1");
    ASSERT_TRUE(program.start({"VELARIN_FIRST_FRAME=1"}));
    ASSERT_TRUE(eventually([&] { return program.errors().find("premier rendu") != std::string::npos; }, 60s))
        << program.errors();
    std::istringstream maps(read_text(fs::path("/proc") / std::to_string(program.pid()) / "maps"));
    for (std::string line; std::getline(maps, line);) {
        const std::string file = line.substr(line.rfind('/') + 1);
        EXPECT_FALSE(file.starts_with("Inter") || file.starts_with("JetBrainsMono")) << line;
    }
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait_end(30s), 0) << program.errors();
}

}  // namespace
}  // namespace velarin::ui

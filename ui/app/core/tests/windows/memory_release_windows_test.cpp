// A module's pages of code and read-only data taken out of the working set: the module runs on as
// before.
#include "velarin/ui/desktop/memory_release.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <string_view>

namespace velarin::ui {
namespace {

TEST(MemoryReleaseWindows, AModulesPagesGoAndItRunsOn) {
    constexpr std::array<std::string_view, 1> names = {"kernel32.dll"};
    EXPECT_GT(release_library_pages(names), 0u);
    wchar_t folder[MAX_PATH] = {};
    EXPECT_GT(GetSystemDirectoryW(folder, MAX_PATH), 0u) << "kernel32 runs on";
    constexpr std::array<std::string_view, 1> none = {"no-such-module-anywhere"};
    EXPECT_EQ(release_library_pages(none), 0u);
    give_back_free_heap();
}

}  // namespace
}  // namespace velarin::ui

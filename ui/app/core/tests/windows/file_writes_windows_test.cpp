// The start's clean-up of cut-short saves on Windows: only a plain file of the user with one link,
// old enough that no other running copy can still be writing it, and held open by nobody without
// sharing, goes.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "../temp_dir.hpp"
#include "velarin/ui/storage/files.hpp"

namespace velarin::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets the entry's own last write time (a link's, not its target's) to `ago` before now.
bool written_ago(const fs::path& path, std::chrono::seconds ago) {
    const HANDLE entry = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (entry == INVALID_HANDLE_VALUE) return false;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = ((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) -
                                static_cast<std::uint64_t>(ago.count()) * 10'000'000;
    const FILETIME then{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    const bool set = SetFileTime(entry, nullptr, nullptr, &then);
    CloseHandle(entry);
    return set;
}

TEST(FileWritesWindows, TheCleanUpRemovesOnlyOldPlainFilesOfTheUserWithOneLink) {
    const std::chrono::seconds old = kStaleTemporaryAge + 1min;
    testing::TempDir dir;
    const fs::path folder = dir / "Velarin";
    const fs::path elsewhere = dir / "elsewhere";
    testing::write_file(elsewhere, "kept elsewhere");
    ASSERT_TRUE(written_ago(elsewhere, old));
    // Held open without sharing, as a save of another copy holds its temporary file.
    HANDLE held = INVALID_HANDLE_VALUE;
    struct Entry {
        const char* what;
        std::function<bool(const fs::path&)> make;  // puts the entry at its path
        bool removed;
    };
    const auto file_written = [&](std::chrono::seconds ago) {
        return [ago](const fs::path& path) {
            testing::write_file(path, "overlay=tr");
            return written_ago(path, ago);
        };
    };
    bool links = true;  // symbolic links can be made here
    const Entry entries[] = {
        {"an old file of the user", file_written(old), true},
        {"a file written a moment ago", file_written(0s), false},
        {"a file just younger than the age", file_written(kStaleTemporaryAge - 1min), false},
        {"a file written in the future", file_written(-1h), false},
        {"a second link of a file elsewhere",
         [&](const fs::path& path) { return CreateHardLinkW(path.c_str(), elsewhere.c_str(), nullptr) != 0; }, false},
        {"a link to a file elsewhere",
         [&](const fs::path& path) {
             // Wine answers yes without making one.
             links = CreateSymbolicLinkW(path.c_str(), elsewhere.c_str(), 0) != 0 &&
                     GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
             return !links || written_ago(path, old);
         },
         false},
        {"a folder", [&](const fs::path& path) { return fs::create_directory(path) && written_ago(path, old); }, false},
        {"an old file held open without sharing",
         [&](const fs::path& path) {
             if (!file_written(old)(path)) return false;
             held = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
             return held != INVALID_HANDLE_VALUE;
         },
         false},
    };
    fs::create_directories(folder);
    std::vector<fs::path> paths;
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "preferences.%016zx.tmp", i);
        paths.push_back(folder / name);
        ASSERT_TRUE(entries[i].make(paths.back())) << entries[i].what;
    }
    constexpr std::string_view kNames[] = {"preferences"};
    remove_stale_temporary_files(folder, kNames);
    CloseHandle(held);
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        if (std::string_view(entries[i].what) == "a link to a file elsewhere" && !links) continue;
        const bool there = GetFileAttributesW(paths[i].c_str()) != INVALID_FILE_ATTRIBUTES;
        EXPECT_EQ(!there, entries[i].removed) << entries[i].what;
    }
    EXPECT_EQ(testing::read_file(elsewhere), "kept elsewhere");
    if (!links) std::printf("symbolic links cannot be made here: that case was not tried\n");
}

}  // namespace
}  // namespace velarin::ui

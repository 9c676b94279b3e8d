// The files the desktop program writes, with something else in their place or at the fixed
// temporary name of a replacement: a FIFO is never waited on nor written into, a link is never
// written through (to a file or to /dev/zero), and the journal is written whole or not at all.
// The start's clean-up of cut-short saves removes only what the program itself leaves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "../scoped_env.hpp"
#include "../temp_dir.hpp"
#include "velarin/ui/desktop/autostart.hpp"
#include "velarin/ui/storage/exports.hpp"
#include "velarin/ui/storage/files.hpp"
#include "velarin/ui/storage/journal.hpp"
#include "velarin/ui/storage/preferences.hpp"

namespace velarin::ui {
namespace {

namespace fs = std::filesystem;

enum class Special { Fifo, LinkToFile, LinkToZero };

// Puts a special file at `path`: a FIFO (with a reader held open, so that a write into it would
// go through instead of waiting), or a link to `outside` or to /dev/zero. The reader, or -1.
int make_special(Special kind, const fs::path& path, const fs::path& outside) {
    fs::create_directories(path.parent_path());
    if (kind == Special::Fifo) {
        if (::mkfifo(path.c_str(), 0600) != 0) return -1;
        return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    fs::create_symlink(kind == Special::LinkToFile ? outside : fs::path("/dev/zero"), path);
    return -1;
}

TEST(FileWritesLinux, SpecialFilesAreNeverWaitedOnNorWrittenThrough) {
    struct Writer {
        const char* name;
        const char* special;  // where the special file lies, under the home folder
        const char* written;  // the file that holds the result of a replacement
        std::function<IoResult<void>(const fs::path& home)> write;
    };
    const fs::path exe = "/opt/velarin/velarin-ui";
    const auto config = [](const fs::path& home) { return home / ".config" / "Velarin"; };
    const Writer writers[] = {
        // Written in place: refused.
        {"journal", ".config/Velarin/journal.log", nullptr,
         [&](const fs::path& home) -> IoResult<void> {
             auto appended = append_journal({0, JournalActor::User, "s", "d", JournalResult::ok()}, config(home));
             if (!appended) return std::unexpected(appended.error());
             return {};
         }},
        {"notice", ".config/Velarin/notice-accepted", nullptr,
         [&](const fs::path& home) { return write_notice_accepted(config(home)); }},
        {"export", ".config/Velarin/exports/profil-7.json", nullptr,
         [&](const fs::path& home) -> IoResult<void> {
             auto written = write_export_file_at(config(home) / "exports", "profil", "json", "{}", 7);
             if (!written) return std::unexpected(written.error());
             return {};
         }},
        // Replaced through a temporary file: the old fixed temporary name is left alone.
        {"preferences", ".config/Velarin/preferences.tmp", ".config/Velarin/preferences",
         [&](const fs::path& home) { return save_preferences(Preferences{}, config(home)); }},
        {"start at sign-in", ".config/autostart/velarin.desktop.tmp", ".config/autostart/velarin.desktop",
         [&](const fs::path& home) {
             testing::ScopedEnv env("HOME", home.string());
             return set_autostart(exe, true);
         }},
    };
    for (const Writer& writer : writers) {
        for (const Special kind : {Special::Fifo, Special::LinkToFile, Special::LinkToZero}) {
            SCOPED_TRACE(std::string(writer.name) + " / " + std::to_string(static_cast<int>(kind)));
            testing::TempDir home;
            const fs::path outside = home / "outside";
            testing::write_file(outside, "untouched");
            const int reader = make_special(kind, home / writer.special, outside);
            if (kind == Special::Fifo) {
                ASSERT_GE(reader, 0);
            }

            const auto result = writer.write(home.path());

            if (reader >= 0) {
                char byte = 0;
                EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the FIFO";
                ::close(reader);
            }
            EXPECT_EQ(testing::read_file(outside), "untouched");
            if (writer.written == nullptr) {
                ASSERT_FALSE(result.has_value());
                EXPECT_EQ(result.error(), "pas un fichier ordinaire");
            } else {
                ASSERT_TRUE(result.has_value()) << result.error();
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home / writer.written)));
                EXPECT_FALSE(testing::read_file(home / writer.written).empty());
                // Only the new file and the special one: no temporary file left behind.
                EXPECT_EQ(std::distance(fs::directory_iterator((home / writer.written).parent_path()),
                                        fs::directory_iterator()),
                          2);
            }
        }
    }
}

// Runs `body` in a child process whose files cannot grow past `limit` bytes (a full disk in
// miniature); its exit status, or -1 when it did not end within the bound.
int in_child_with_file_limit(rlim_t limit, const std::function<bool()>& body) {
    int done[2];
    if (::pipe(done) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(done[0]);
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        const rlimit small{limit, limit};
        const int status = ::setrlimit(RLIMIT_FSIZE, &small) == 0 && body() ? 0 : 1;
        ::_exit(status);
    }
    ::close(done[1]);
    if (child < 0) {
        ::close(done[0]);
        return -1;
    }
    // The pipe's end closes when the child ends: waited for with a bound.
    pollfd ended{done[0], POLLIN, 0};
    const bool finished = ::poll(&ended, 1, 20000) == 1;
    ::close(done[0]);
    if (!finished) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return finished && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileWritesLinux, AJournalLineIsWrittenWholeOrNotAtAll) {
    testing::TempDir dir;
    const std::string earlier = "2026-12-16T16:11:20Z\tutilisateur\ts\td\tok\n";
    testing::write_file(dir / "journal.log", earlier);
    const JournalEntry entry{1781654400, JournalActor::User, "plan d'alimentation", std::string(200, 'x'),
                             JournalResult::ok()};

    // Room for a few bytes of the line only: the append fails and the file is as it was.
    const int status =
        in_child_with_file_limit(earlier.size() + 16, [&] { return append_journal(entry, dir.path()).has_value(); });
    EXPECT_EQ(status, 1) << "the append reports its failure";
    EXPECT_EQ(testing::read_file(dir / "journal.log"), earlier);

    // With room again, the next line starts on a line of its own.
    ASSERT_TRUE(append_journal(entry, dir.path()).has_value());
    EXPECT_EQ(testing::read_file(dir / "journal.log"), earlier + format_journal_line(entry) + "\n");
}

// Sets the entry's own times (a link's, not its target's) to `ago` before now.
bool written_ago(const fs::path& path, std::chrono::seconds ago) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= ago.count();
    const timespec times[2] = {now, now};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Entries with the names of cut-short saves: only the program's own kind of file, old enough that
// no other running copy can still be writing it, goes. Another user's file is made where the test
// runs as root (it can give a file to nobody).
TEST(FileWritesLinux, TheCleanUpRemovesOnlyOldRegularFilesOfTheUserWithOneLink) {
    using namespace std::chrono_literals;
    const std::chrono::seconds old = kStaleTemporaryAge + 1min;
    testing::TempDir dir;
    const fs::path folder = dir / "Velarin";
    const fs::path elsewhere = dir / "elsewhere";
    testing::write_file(elsewhere, "kept elsewhere");
    ASSERT_TRUE(written_ago(elsewhere, old));
    struct Entry {
        const char* what;
        std::function<bool(const fs::path&)> make;  // puts the entry at its path
        bool removed;
        bool as_root_only = false;
    };
    const auto file_written = [&](std::chrono::seconds ago) {
        return [ago](const fs::path& path) {
            testing::write_file(path, "overlay=tr");
            return written_ago(path, ago);
        };
    };
    const bool as_root = ::geteuid() == 0;
    const auto made = [&](const Entry& entry) { return as_root || !entry.as_root_only; };
    const Entry entries[] = {
        {"an old file of the user", file_written(old), true},
        {"a file written a moment ago", file_written(0s), false},
        {"a file just younger than the age", file_written(kStaleTemporaryAge - 1min), false},
        {"a file written in the future", file_written(-1h), false},
        {"a FIFO", [&](const fs::path& path) { return ::mkfifo(path.c_str(), 0600) == 0 && written_ago(path, old); },
         false},
        {"a second link of a file elsewhere",
         [&](const fs::path& path) { return ::link(elsewhere.c_str(), path.c_str()) == 0; }, false},
        {"a link to a file elsewhere",
         [&](const fs::path& path) {
             return ::symlink(elsewhere.c_str(), path.c_str()) == 0 && written_ago(path, old);
         },
         false},
        {"a link to nothing",
         [&](const fs::path& path) { return ::symlink("missing", path.c_str()) == 0 && written_ago(path, old); },
         false},
        {"a folder", [&](const fs::path& path) { return fs::create_directory(path) && written_ago(path, old); }, false},
        {"another user's file",
         [&](const fs::path& path) {
             return file_written(old)(path) && ::lchown(path.c_str(), 65534, 65534) == 0 && written_ago(path, old);
         },
         false, true},
    };
    fs::create_directories(folder);
    std::vector<fs::path> paths;
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "preferences.%016zx.tmp", i);
        paths.push_back(folder / name);
        if (!made(entries[i])) continue;
        ASSERT_TRUE(entries[i].make(paths.back())) << entries[i].what;
    }
    constexpr std::string_view kNames[] = {"preferences"};
    remove_stale_temporary_files(folder, kNames);
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        if (!made(entries[i])) continue;
        struct stat info {};
        EXPECT_EQ(::lstat(paths[i].c_str(), &info) != 0, entries[i].removed) << entries[i].what;
    }
    EXPECT_EQ(testing::read_file(elsewhere), "kept elsewhere");
}

}  // namespace
}  // namespace velarin::ui

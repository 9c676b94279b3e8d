// The single-instance guard of Linux: a lock file and a local socket named after the user.
#include "velarin/ui/single_instance.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../temp_dir.hpp"
#include "velarin/hal/process.hpp"

extern char** environ;

namespace velarin::ui {
namespace {

using testing::TempDir;

std::filesystem::path helper() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velarin-instance-helper";
}

SingleInstanceOptions options_in(const TempDir& dir) {
    SingleInstanceOptions options;
    options.folder = dir.path();
    options.user = "alice";
    options.attempts = 3;
    options.pause = std::chrono::milliseconds(1);
    return options;
}

// A process whose standard output the test reads line by line as it comes.
class Child {
public:
    explicit Child(const std::vector<std::string>& arguments) {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[1]);
        output_ = pipe_fds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (output_ >= 0) ::close(output_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line, or "" when none comes within 10 s.
    std::string line() {
        std::string text;
        char c = 0;
        pollfd ready{output_, POLLIN, 0};
        while (::poll(&ready, 1, 10000) > 0 && ::read(output_, &c, 1) == 1) {
            if (c == '\n') return text;
            text += c;
        }
        return text;
    }
    int wait() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

int run(const std::vector<std::string>& arguments) {
    const auto output =
        hal::run_process(arguments.front(), std::span(arguments).subspan(1), {.time_limit = std::chrono::seconds(20)});
    return output ? static_cast<int>(output->exit_code) : -1;
}

TEST(SingleInstanceLinux, SecondStartHandsOverToTheRunningProcess) {
    TempDir dir;
    const std::string folder = dir.path().string();
    Child first({helper().string(), "hold", folder, "alice"});
    ASSERT_EQ(first.line(), "running");

    EXPECT_EQ(run({helper().string(), "start", folder, "alice"}), 0) << "a second start ends with 0";
    EXPECT_EQ(first.line(), "shown") << "the running instance was asked to show its window";
    EXPECT_EQ(first.wait(), 0);

    // Once it has ended, a new start becomes the running instance; another user is not affected.
    Child next({helper().string(), "hold", folder, "alice"});
    EXPECT_EQ(next.line(), "running");
    EXPECT_EQ(run({helper().string(), "start", folder, "bob"}), 4);
}

TEST(SingleInstanceLinux, GuardIsReleasedWithTheRunningInstance) {
    TempDir dir;
    auto first = ensure_single_instance(options_in(dir));
    ASSERT_TRUE(first.proceed);
    ASSERT_TRUE(first.guard);
    EXPECT_TRUE(std::filesystem::exists(dir / "velarin-alice.lock"));
    EXPECT_TRUE(std::filesystem::exists(dir / "velarin-alice.sock"));

    // The same process starting again counts as a later start (the lock is per open file).
    const auto second = ensure_single_instance(options_in(dir));
    EXPECT_FALSE(second.proceed);
    EXPECT_FALSE(second.guard);
    EXPECT_EQ(first.guard->take_show_requests(), 1);
    EXPECT_EQ(first.guard->take_show_requests(), 0) << "nothing waits any more";

    first.guard.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "velarin-alice.sock"));
    EXPECT_TRUE(ensure_single_instance(options_in(dir)).guard);
}

TEST(SingleInstanceLinux, OnlyAShowRequestCounts) {
    TempDir dir;
    auto first = ensure_single_instance(options_in(dir));
    ASSERT_TRUE(first.guard);
    const std::string path = (dir / "velarin-alice.sock").string();
    for (std::string_view words : {"hello\n", "show", "show\nshow\n", ""}) {
        const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(connection, words.data(), words.size(), MSG_NOSIGNAL), static_cast<ssize_t>(words.size()));
        ::close(connection);
        EXPECT_EQ(first.guard->take_show_requests(), 0) << words;
    }
}

// A connection to the running instance's socket, as a later start (or anything else) makes it.
int connect_to(const std::filesystem::path& socket_path) {
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.native().size() + 1);
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(connection);
        return -1;
    }
    return connection;
}

// Whether the instance has closed its end, within `limit`.
bool closed_by_instance(int connection, int limit_ms) {
    pollfd ready{connection, POLLIN, 0};
    char c = 0;
    return ::poll(&ready, 1, limit_ms) == 1 && ::recv(connection, &c, 1, MSG_DONTWAIT) == 0;
}

// `count` connections to the instance at `socket_path` that say nothing, each taken by `guard` as
// it comes (which hears no request from them); -1 for one that could not connect.
std::vector<int> silent_connections(InstanceGuard& guard, const std::filesystem::path& socket_path, int count) {
    std::vector<int> silent;
    for (int i = 0; i < count; ++i) {
        silent.push_back(connect_to(socket_path));
        EXPECT_EQ(guard.take_show_requests(), 0);
    }
    return silent;
}

TEST(SingleInstanceLinux, SilentConnectionsNeverHoldTheRunningInstance) {
    TempDir dir;
    // A limit far beyond the test's time: no connection is dropped for its limit here, and a
    // running instance that awaited any silent connection would never answer.
    SingleInstanceOptions options = options_in(dir);
    options.request_limit = std::chrono::hours(1);
    auto first = ensure_single_instance(options);
    ASSERT_TRUE(first.guard);
    const auto socket_path = dir / "velarin-alice.sock";

    // Twenty connections that say nothing, each taken as it comes: the running instance keeps
    // sixteen of them waiting for their words, drops the oldest, and answers a real request at
    // once, never waiting for a peer.
    const std::vector<int> silent = silent_connections(*first.guard, socket_path, 20);
    ASSERT_TRUE(std::ranges::all_of(silent, [](int connection) { return connection >= 0; }));
    EXPECT_FALSE(ensure_single_instance(options_in(dir)).proceed);  // a later start: "show"
    EXPECT_EQ(first.guard->take_show_requests(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(closed_by_instance(silent[static_cast<std::size_t>(i)], 0)) << i;
    for (std::size_t i = 4; i < silent.size(); ++i) EXPECT_FALSE(closed_by_instance(silent[i], 0)) << i;

    // A request whose words come in two parts is heard when the second part comes.
    const int slow = connect_to(socket_path);
    ASSERT_GE(slow, 0);
    ASSERT_EQ(::send(slow, "sh", 2, MSG_NOSIGNAL), 2);
    pollfd ready{first.guard->request_socket(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 10000), 1);
    EXPECT_EQ(first.guard->take_show_requests(), 0);
    ASSERT_EQ(::send(slow, "ow\n", 3, MSG_NOSIGNAL), 3);
    int shows = 0;
    while (shows == 0 && ::poll(&ready, 1, 10000) == 1) shows = first.guard->take_show_requests();
    EXPECT_EQ(shows, 1);
    ::close(slow);
    for (const int connection : silent) ::close(connection);
}

TEST(SingleInstanceLinux, EachSilentConnectionIsDroppedAtItsOwnLimit) {
    TempDir dir;
    auto first = ensure_single_instance(options_in(dir));  // the program's own limit
    ASSERT_TRUE(first.guard);
    const auto socket_path = dir / "velarin-alice.sock";
    const std::vector<int> silent = silent_connections(*first.guard, socket_path, 3);
    ASSERT_TRUE(std::ranges::all_of(silent, [](int connection) { return connection >= 0; }));
    // The instance is woken for each limit, and drops that connection then.
    pollfd ready{first.guard->request_socket(), POLLIN, 0};
    for (std::size_t i = 0; i < silent.size(); ++i) {
        while (!closed_by_instance(silent[i], 0) && ::poll(&ready, 1, 10000) == 1) first.guard->take_show_requests();
        EXPECT_TRUE(closed_by_instance(silent[i], 0)) << i;
    }
    for (const int connection : silent) ::close(connection);
}

TEST(SingleInstanceLinux, LeftoversAndFailures) {
    TempDir dir;
    // A socket file left by an instance that crashed does not stop the next one.
    std::ofstream(dir / "velarin-alice.sock") << "stale";
    auto first = ensure_single_instance(options_in(dir));
    ASSERT_TRUE(first.guard);
    ASSERT_GE(first.guard->request_socket(), 0);
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "velarin-alice.sock").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));

    // A running instance that cannot be reached still stops a later start, after the attempts.
    std::filesystem::remove(dir / "velarin-alice.sock");
    EXPECT_FALSE(ensure_single_instance(options_in(dir)).proceed);

    // No place for the lock: the program starts without a guard.
    SingleInstanceOptions nowhere = options_in(dir);
    nowhere.folder = dir / "missing";
    const auto unguarded = ensure_single_instance(nowhere);
    EXPECT_TRUE(unguarded.proceed);
    EXPECT_FALSE(unguarded.guard);
}

}  // namespace
}  // namespace velarin::ui

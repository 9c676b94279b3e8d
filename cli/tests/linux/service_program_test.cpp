// The built `velarin --service` on a copy of the sample machine: real keyboard requests through
// its socket, then SIGTERM. The socket lives in a test folder (VELARIN_SERVICE_SOCKET).
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velarin/hal/keyboard_client.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using velarin::hal::KeyboardClient;
using velarin::hal::KeyboardSource;
using velarin::hal::KeyboardState;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "velarin-service-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

// Waits for `fd` to become readable, at most `ms` milliseconds.
bool readable_within(int fd, int ms) {
    pollfd entry{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&entry, 1, ms);
    } while (ready < 0 && errno == EINTR);
    return ready == 1;
}

// `velarin --service` with the extra environment, started in the background.
class ServiceProcess {
public:
    ServiceProcess(const std::vector<std::string>& extra_environment) {
        std::vector<std::string> environment = extra_environment;
        for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = VELARIN_PROGRAM;
        std::string option = "--service";
        char* argv[] = {program.data(), option.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
        if (pid_ > 0) exit_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    }
    ~ServiceProcess() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (exit_fd_ >= 0) close(exit_fd_);
    }
    bool started() const { return pid_ > 0 && exit_fd_ >= 0; }
    int exit_fd() const { return exit_fd_; }
    pid_t pid() const { return pid_; }
    // The exit status once the process has ended within `ms`; -1 otherwise.
    int exit_status_within(int ms) {
        if (!readable_within(exit_fd_, ms)) return -1;
        int status = 0;
        if (waitpid(pid_, &status, 0) != pid_) return -1;
        reaped_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    int exit_fd_ = -1;
    bool reaped_ = false;
};

// Waits until `name` appears in the watched folder (or the service ends first).
bool appears(int inotify_fd, int exit_fd, const std::string& name) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd entries[2] = {{inotify_fd, POLLIN, 0}, {exit_fd, POLLIN, 0}};
        if (poll(entries, 2, 10000) <= 0 || entries[1].revents != 0) return false;
        const ssize_t got = read(inotify_fd, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

int connect_to(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(ServiceProgram, AnswersRealRequestsAndStopsOnSigterm) {
    TempFolder folder;
    const fs::path machine = folder.path / "machine";
    fs::create_directories(machine / "sys/class");
    fs::copy(fs::path(VELARIN_TESTDATA) / "machines/thinkpad-x260/sys/class/leds", machine / "sys/class/leds",
             fs::copy_options::recursive);
    const fs::path socket = folder.path / "hal.sock";
    const fs::path nothing = folder.path / "no-machine";  // the client's own fallback finds no LED here
    fs::create_directories(nothing);

    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.path.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    ServiceProcess service({"VELARIN_SYSFS_ROOT=" + machine.string(), "VELARIN_SERVICE_SOCKET=" + socket.string()});
    ASSERT_TRUE(service.started());
    ASSERT_TRUE(appears(watch, service.exit_fd(), "hal.sock"));
    close(watch);

    const KeyboardClient client({.endpoint = socket.string(), .sysfs_root = nothing});
    const auto read = client.read();
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, (KeyboardState{true, KeyboardSource::ThinkPadPm, 1, 2}));
    const auto written = client.write(2);
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(*written, (KeyboardState{true, KeyboardSource::ThinkPadPm, 2, 2}));
    std::string brightness;
    std::getline(std::ifstream(machine / "sys/class/leds/tpacpi::kbd_backlight/brightness"), brightness);
    EXPECT_EQ(brightness, "2");

    // A client that connected and says nothing does not hold the stop back.
    const int silent = connect_to(socket);
    ASSERT_GE(silent, 0);
    ASSERT_EQ(kill(service.pid(), SIGTERM), 0);
    const int status = service.exit_status_within(5000);
    close(silent);
    ASSERT_NE(status, -1) << "still running 5 s after SIGTERM";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
}

}  // namespace

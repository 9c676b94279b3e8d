#pragma once
// The real desktop program, started in a process of its own on a copy of the sample machine
// (offscreen, with its own home, configuration and runtime folders), for the tests that watch it
// from outside: its end, its memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.hpp"

namespace velarin::ui::program_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline const fs::path kSampleMachine = fs::path(VELARIN_TESTDATA) / "machines" / "thinkpad-x260";

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_text(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::trunc) << text;
}

// Waits, a bounded time, until `done` holds; polls in short steps (the program gives no other sign).
template <class F>
bool eventually(F done, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

class DesktopProgram {
public:
    DesktopProgram() {
        fs::copy(kSampleMachine, root_.path() / "machine", fs::copy_options::recursive);
        fs::create_directories(runtime());
        fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
    }
    ~DesktopProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    fs::path machine() const { return root_.path() / "machine"; }
    fs::path home() const { return root_.path() / "home"; }
    fs::path runtime() const { return root_.path() / "runtime"; }
    fs::path config() const { return home() / ".config" / "Velarin"; }
    std::string plan() const {
        std::string text = read_text(machine() / "sys/firmware/acpi/platform_profile");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }
    bool socket_present() const {
        for (const auto& entry : fs::directory_iterator(runtime())) {
            if (entry.path().extension() == ".sock") return true;
        }
        return false;
    }

    // Starts the program, with `more` added to its environment.
    bool start(const std::vector<std::string>& more = {}) {
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "velarin-ui";
        std::vector<std::string> environment = {
            "QT_QPA_PLATFORM=offscreen",
            "VELARIN_SYSFS_ROOT=" + machine().string(),
            "HOME=" + home().string(),
            "XDG_RUNTIME_DIR=" + runtime().string(),
            "XDG_CONFIG_HOME=" + (home() / ".config").string(),
            "PATH=/usr/bin:/bin",
            "VELARIN_LANG=fr",
        };
        environment.insert(environment.end(), more.begin(), more.end());
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program_text = program.string();
        std::vector<char*> argv = {program_text.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root_.path() / "stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int failed = ::posix_spawn(&pid_, program_text.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) pid_ = -1;
        return pid_ > 0;
    }

    // How the program ended, waited for a bounded time: its exit code, or 128 + the signal that
    // ended it, or -1 when it is still running.
    int wait_end(std::chrono::seconds limit) {
        int status = 0;
        const bool ended = eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit);
        if (!ended) return -1;
        pid_ = -1;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }

    void signal(int number) const { ::kill(pid_, number); }
    std::string errors() const { return read_text(root_.path() / "stderr"); }
    pid_t pid() const { return pid_; }

private:
    testing::TempDir root_;
    pid_t pid_ = -1;
};

}  // namespace velarin::ui::program_test

// What the child-process tests run (shell scripts) and see of processes, through /proc, and their
// bounded waits.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "velarin/hal/process.hpp"

namespace velarin::hal::testing {

// `script` run by /bin/sh, with `extra` as its arguments ("$1" …).
inline std::expected<ProcessOutput, ProcessError> shell(const std::string& script, std::vector<std::string> extra = {},
                                                        const ProcessOptions& options = {}) {
    std::vector<std::string> args = {"-c", script, "sh"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_process("/bin/sh", args, options);
}

// A process's state, parent, process group and session, from /proc/PID/stat; none once it is gone.
struct ProcessStat {
    char state = 0;
    pid_t parent = 0, group = 0, session = 0;
};

inline std::optional<ProcessStat> stat_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    const std::size_t close = line.rfind(')');
    ProcessStat found;
    if (close == std::string::npos || std::sscanf(line.c_str() + close + 1, " %c %d %d %d", &found.state, &found.parent,
                                                  &found.group, &found.session) != 4)
        return std::nullopt;
    return found;
}

// Whether the process is gone (or a zombie nobody has reaped yet).
inline bool process_gone(pid_t pid) {
    const auto stat = stat_of(pid);
    return !stat || stat->state == 'Z' || stat->state == 'X';
}

// The session a process belongs to; 0 once it is gone.
inline pid_t session_of(pid_t pid) {
    const auto stat = stat_of(pid);
    return stat ? stat->session : 0;
}

// The processes of the system, but zombies.
inline std::vector<pid_t> running_processes() {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::stoi(name);
        if (!process_gone(pid)) found.push_back(pid);
    }
    return found;
}

// Whether a process other than a zombie belongs to the process group `group`.
inline bool group_running(pid_t group) {
    for (const pid_t pid : running_processes()) {
        const auto stat = stat_of(pid);
        if (stat && stat->group == group) return true;
    }
    return false;
}

// Whether `holds` became true within 20 s, looked at every 10 ms.
template <typename Condition>
bool eventually(Condition holds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        ::usleep(10000);
    }
    return true;
}

// The number a process wrote alone to `file`; 0 while there is none.
inline pid_t pid_in(const std::string& file) {
    std::ifstream in(file);
    pid_t pid = 0;
    return in >> pid ? pid : 0;
}

// The number a process writes alone to `file`, once it is there (waited for at most 20 s).
inline pid_t pid_written_to(const std::string& file) {
    pid_t pid = 0;
    eventually([&] { return (pid = pid_in(file)) > 0; });
    return pid;
}

}  // namespace velarin::hal::testing

// What starting a program takes, in the library and in the keeper: finding it along PATH, before
// any fork, and the signals and descriptors it gets.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace velarin::hal {

// Where a bare program name is found along `path` (a PATH value; none or empty: the usual
// folders), as execvp would look: the first regular file that may be run. A name with a folder is
// taken as it is.
inline std::optional<std::string> find_program(const std::string& program, const char* path) {
    if (program.find('/') != std::string::npos) return program;
    const std::string_view folders = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder(folders.substr(start, end - start));
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// In the started program, before exec: default handling and no blocked signal, whatever the
// starter had set; every descriptor past the standard three closed by the exec. System calls only.
inline void reset_for_exec() {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) ::sigaction(signal_number, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
}

}  // namespace velarin::hal

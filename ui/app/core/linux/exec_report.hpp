// The error-report pipe of a fork and exec: the child writes errno into it when exec fails, and
// the pipe, opened with O_CLOEXEC, closes by itself when exec succeeds.
#pragma once

#include <unistd.h>

#include <cerrno>

namespace velarin::ui {

// Reads the report and closes the read end: the child's exec errno, or 0 when exec succeeded.
inline int take_exec_error(int read_fd) {
    int error = 0;
    ssize_t got;
    do {
        got = ::read(read_fd, &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(read_fd);
    return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// In the child, after exec failed: sends errno and ends the child.
[[noreturn]] inline void report_exec_error(int write_fd) {
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(write_fd, &error, sizeof error);
    ::_exit(127);
}

}  // namespace velarin::ui

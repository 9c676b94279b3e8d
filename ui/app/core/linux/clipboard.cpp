// The clipboard through wl-copy (Wayland) or xclip (X11). Both read the text on standard input
// and leave a background process serving it, so only the first process is waited for and the
// output streams go to /dev/null (a captured stream would stay open as long as the server).
#include "velarin/ui/clipboard.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

#include "exec_report.hpp"
#include "velarin/ui/environment.hpp"

namespace velarin::ui {
namespace {

struct Tool {
    const char* name;
    std::vector<const char*> argv;
};

std::string errno_text(int error) { return io_error_text(std::error_code(error, std::generic_category())); }

// Runs the tool with the text on its standard input; an absent value means it was not found.
std::optional<IoResult<void>> run_tool(const Tool& tool, std::string_view text) {
    int input[2];
    int report[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return IoResult<void>(std::unexpected(errno_text(errno)));
    if (::pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(input[0]);
        ::close(input[1]);
        return IoResult<void>(std::unexpected(errno_text(error)));
    }
    std::vector<char*> argv;
    for (const char* arg : tool.argv) argv.push_back(const_cast<char*>(arg));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], STDIN_FILENO);
        const int null_fd = ::open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            ::dup2(null_fd, STDOUT_FILENO);
            ::dup2(null_fd, STDERR_FILENO);
        }
        ::execvp(tool.name, argv.data());
        report_exec_error(report[1]);
    }
    const int fork_error = errno;
    ::close(input[0]);
    ::close(report[1]);
    if (child < 0) {
        ::close(input[1]);
        ::close(report[0]);
        return IoResult<void>(std::unexpected(errno_text(fork_error)));
    }
    const int exec_error = take_exec_error(report[0]);

    std::string write_error;
    if (exec_error == 0) {
        // A reader that stops early must not kill us with SIGPIPE.
        struct sigaction ignore{};
        struct sigaction previous{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &previous);
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(input[1], text.data() + done, text.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                write_error = errno_text(errno);
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ::sigaction(SIGPIPE, &previous, nullptr);
    }
    ::close(input[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (exec_error != 0) {
        if (exec_error == ENOENT) return std::nullopt;
        return IoResult<void>(std::unexpected(errno_text(exec_error)));
    }
    if (!write_error.empty()) return IoResult<void>(std::unexpected(write_error));
    const std::uint32_t code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status))
                                                 : 128u + static_cast<std::uint32_t>(WTERMSIG(status));
    if (code != 0) return IoResult<void>(std::unexpected(clipboard_tool_failure(tool.name, code)));
    return IoResult<void>();
}

}  // namespace

IoResult<void> copy_to_clipboard(std::string_view text) {
    std::vector<Tool> tools;
    if (environment_text("WAYLAND_DISPLAY")) tools.push_back({"wl-copy", {"wl-copy"}});
    if (environment_text("DISPLAY")) tools.push_back({"xclip", {"xclip", "-selection", "clipboard", "-in"}});
    for (const auto& tool : tools) {
        if (auto result = run_tool(tool, text)) return *result;
    }
    return std::unexpected(std::string("presse-papiers indisponible : ni wl-copy ni xclip n'a pu être lancé"));
}

}  // namespace velarin::ui

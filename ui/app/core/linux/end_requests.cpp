// The signals that end the program: the handler marks the request (an always lock-free atomic)
// and writes it to a pipe (both safe in a signal handler), read on the event loop's thread.
#include "velarin/ui/end_requests.hpp"

#include "velarin/ui/monitor/worker.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <iterator>
#include <optional>
#include <system_error>
#include <thread>

namespace velarin::ui {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's writing end for the handler; -1 when nobody listens.
std::atomic<int> g_wake_write{-1};
static_assert(std::atomic<int>::is_always_lock_free);
// Set by the handler itself, so that the request is seen from the moment it comes.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// The first request's moment on the monotonic clock (the steady clock's), in nanoseconds; 0
// before it came.
std::atomic<std::int64_t> g_requested_at{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

extern "C" void on_end_signal(int signal_number) {
    const int saved = errno;
    // clock_gettime is safe in a signal handler.
    timespec now{};
    if (!g_requested.exchange(true) && ::clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
        g_requested_at.store(static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec);
    }
    const int fd = g_wake_write.load();
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signal_number);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);  // a full pipe already wakes the loop
    }
    errno = saved;
}

}  // namespace

class EndRequests::Impl {
public:
    explicit Impl(Actions actions) : actions_(std::move(actions)) {
        g_requested.store(false);
        g_requested_at.store(0);
        // A closed pipe or socket gives an error where the program writes, never its end.
        ::signal(SIGPIPE, SIG_IGN);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
        read_ = fds[0];
        write_ = fds[1];
        g_wake_write.store(write_);
        struct sigaction action {};
        action.sa_handler = on_end_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
            struct sigaction previous {};
            ::sigaction(kEndSignals[i], nullptr, &previous);
            // A signal the program was started to ignore (nohup) stays ignored.
            if (previous.sa_handler != SIG_IGN) ::sigaction(kEndSignals[i], &action, nullptr);
        }
        int stop[2];
        if (::pipe2(stop, O_CLOEXEC) != 0) return;
        stop_read_ = stop[0];
        stop_write_ = stop[1];
        try {
            watcher_ = std::thread([this] {
                name_this_thread(thread_name(ThreadRole::EndRequests));
                watch();
            });
        } catch (const std::system_error&) {
            // Without the watcher a request is acted on when the event loop runs.
        }
    }
    // The handlers stay: the program is about to end, and a request that comes now still ends
    // it normally (it is only marked).
    ~Impl() {
        if (read_ < 0) return;
        g_wake_write.store(-1);
        if (stop_write_ >= 0) {
            const unsigned char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(stop_write_, &byte, 1);
        }
        if (watcher_.joinable()) watcher_.join();
        if (stop_read_ >= 0) ::close(stop_read_);
        if (stop_write_ >= 0) ::close(stop_write_);
        ::close(write_);
        ::close(read_);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int wake_socket() const { return read_; }

    std::vector<int> take_requests() {
        std::vector<int> signals;
        if (read_ < 0) return signals;
        unsigned char buffer[64];
        for (;;) {
            const ssize_t got = ::read(read_, buffer, sizeof buffer);
            if (got > 0) {
                signals.insert(signals.end(), buffer, buffer + got);
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        if (!signals.empty() && actions_.quit) actions_.quit();
        return signals;
    }

    bool requested() const { return g_requested.load(); }

    std::optional<std::chrono::steady_clock::time_point> requested_at() const {
        const std::int64_t at = g_requested_at.load();
        if (at == 0) return std::nullopt;
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at));
    }

private:
    // Waits, without reading it (the event loop takes the requests), until the pipe holds a
    // request (the handler has marked it already), then acts on it at once; or until the
    // listening stops.
    void watch() {
        pollfd watched[2] = {{read_, POLLIN, 0}, {stop_read_, POLLIN, 0}};
        for (;;) {
            const int ready = ::poll(watched, 2, -1);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || watched[1].revents != 0) return;
            if (watched[0].revents != 0) break;
        }
        if (actions_.at_once) actions_.at_once();
    }

    Actions actions_;
    int stop_read_ = -1;
    int stop_write_ = -1;
    std::thread watcher_;
    int read_ = -1;
    int write_ = -1;
};

EndRequests::EndRequests(Actions actions) : impl_(std::make_unique<Impl>(std::move(actions))) {}
EndRequests::~EndRequests() = default;
int EndRequests::wake_socket() const { return impl_->wake_socket(); }
std::vector<int> EndRequests::take_requests() { return impl_->take_requests(); }
bool EndRequests::requested() const { return impl_->requested(); }
std::optional<std::chrono::steady_clock::time_point> EndRequests::requested_at() const { return impl_->requested_at(); }

}  // namespace velarin::ui

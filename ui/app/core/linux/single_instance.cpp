#include "velarin/ui/single_instance.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velarin::ui {
namespace {

constexpr std::string_view kShowRequest = "show\n";
// The most connections whose words are awaited at once; past it the oldest one is dropped.
constexpr std::size_t kMaxPending = 16;

using Clock = std::chrono::steady_clock;

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A folder that only this user can enter: it must be a real folder (not a link), owned by the
// user, with no access for group or others.
bool is_private_folder(const std::filesystem::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::optional<std::filesystem::path> runtime_folder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
        if (is_private_folder(runtime)) return std::filesystem::path(runtime);
    }
    const std::filesystem::path own = "/tmp/velarin-" + std::to_string(::geteuid());
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!is_private_folder(own)) return std::nullopt;
    return own;
}

std::string user_name() {
    std::vector<char> buffer(4096);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0' && std::strchr(found->pw_name, '/') == nullptr) {
        return found->pw_name;
    }
    return std::to_string(::geteuid());
}

std::optional<sockaddr_un> socket_address(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

Fd unix_socket(int flags = 0) { return Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | flags, 0)); }

// Asks the running instance to show its window; gives up after the attempts.
void ask_to_show(const std::filesystem::path& socket_path, const SingleInstanceOptions& options) {
    const auto address = socket_address(socket_path);
    if (!address) return;
    for (int attempt = 0; attempt < options.attempts; ++attempt) {
        Fd connection = unix_socket();
        if (connection &&
            ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
            (void)::send(connection.get(), kShowRequest.data(), kShowRequest.size(), MSG_NOSIGNAL);
            return;
        }
        std::this_thread::sleep_for(options.pause);
    }
}

bool from_this_user(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

}  // namespace

// The listening socket, the connections whose words have not all come, and a timer for the
// earliest of their limits, all watched through one epoll descriptor: readable when a start
// connects, when a connection's words come, and when a connection's limit is reached.
class InstanceGuard::Impl {
public:
    Impl(Fd lock, Fd listener, std::filesystem::path socket_path, std::chrono::milliseconds request_limit)
        : lock_(std::move(lock)),
          listener_(std::move(listener)),
          socket_path_(std::move(socket_path)),
          request_limit_(request_limit) {
        if (!listener_) return;
        watch_ = Fd(::epoll_create1(EPOLL_CLOEXEC));
        timer_ = Fd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
        if (!watch_ || !timer_ || !add(listener_.get()) || !add(timer_.get())) watch_.reset();
    }
    ~Impl() {
        if (listener_) {
            listener_.reset();
            ::unlink(socket_path_.c_str());
        }
        // Closing the lock file releases the lock; the file stays for the next start.
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int watch() const { return watch_.get(); }
    std::optional<std::filesystem::path> socket_path() const {
        if (!listener_) return std::nullopt;
        return socket_path_;
    }

    int take_show_requests() {
        if (!watch_) return 0;
        std::uint64_t expirations = 0;
        while (::read(timer_.get(), &expirations, sizeof expirations) > 0) {
        }
        const auto now = Clock::now();
        int shows = 0;
        // Whatever waits is taken; a request that wrote its words at once is decided here.
        for (;;) {
            Fd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!connection) break;
            if (!from_this_user(connection.get())) continue;
            Pending arrived{std::move(connection), {}, now + request_limit_};
            if (const auto verdict = read_words(arrived); verdict != Verdict::Waiting) {
                if (verdict == Verdict::Show) ++shows;
                continue;
            }
            if (pending_.size() >= kMaxPending) drop(pending_.begin());
            if (add(arrived.connection.get())) pending_.push_back(std::move(arrived));
        }
        for (auto it = pending_.begin(); it != pending_.end();) {
            const auto verdict = read_words(*it);
            if (verdict == Verdict::Waiting && now < it->deadline) {
                ++it;
                continue;
            }
            if (verdict == Verdict::Show) ++shows;
            it = drop(it);
        }
        arm_timer();
        return shows;
    }

private:
    struct Pending {
        Fd connection;
        std::string words;
        Clock::time_point deadline;
    };
    enum class Verdict { Waiting, Show, Other };

    bool add(int fd) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        return ::epoll_ctl(watch_.get(), EPOLL_CTL_ADD, fd, &event) == 0;
    }

    std::deque<Pending>::iterator drop(std::deque<Pending>::iterator it) {
        ::epoll_ctl(watch_.get(), EPOLL_CTL_DEL, it->connection.get(), nullptr);
        return pending_.erase(it);
    }

    // Reads what has come without waiting: a show request is "show" and a line feed, nothing else.
    static Verdict read_words(Pending& pending) {
        char buffer[16];
        while (pending.words.size() < kShowRequest.size()) {
            const ssize_t got = ::recv(pending.connection.get(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                pending.words.append(buffer, static_cast<std::size_t>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                return Verdict::Waiting;
            } else {
                break;  // the peer has finished, or the connection failed
            }
        }
        return pending.words == kShowRequest ? Verdict::Show : Verdict::Other;
    }

    // The timer rings at the earliest limit of the connections still awaited.
    void arm_timer() {
        itimerspec when{};
        if (!pending_.empty()) {
            const auto earliest = std::min_element(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) {
                                      return a.deadline < b.deadline;
                                  })->deadline;
            const auto left = std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(earliest - Clock::now()),
                                       std::chrono::nanoseconds(1));
            when.it_value.tv_sec = static_cast<time_t>(left.count() / 1000000000);
            when.it_value.tv_nsec = static_cast<long>(left.count() % 1000000000);
        }
        ::timerfd_settime(timer_.get(), 0, &when, nullptr);
    }

    Fd lock_;
    Fd listener_;
    std::filesystem::path socket_path_;
    std::chrono::milliseconds request_limit_;
    Fd watch_;
    Fd timer_;
    std::deque<Pending> pending_;
};

InstanceGuard::InstanceGuard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
InstanceGuard::~InstanceGuard() = default;
InstanceGuard::InstanceGuard(InstanceGuard&&) noexcept = default;
InstanceGuard& InstanceGuard::operator=(InstanceGuard&&) noexcept = default;

int InstanceGuard::request_socket() const { return impl_ ? impl_->watch() : -1; }
std::optional<std::filesystem::path> InstanceGuard::socket_path() const {
    if (!impl_) return std::nullopt;
    return impl_->socket_path();
}

int InstanceGuard::take_show_requests() { return impl_ ? impl_->take_show_requests() : 0; }

InstanceCheck ensure_single_instance(const SingleInstanceOptions& options) {
    const auto folder = options.folder ? options.folder : runtime_folder();
    if (!folder) return {};
    const std::string user = options.user.empty() ? user_name() : options.user;
    const std::filesystem::path lock_path = *folder / ("velarin-" + user + ".lock");
    const std::filesystem::path socket_path = *folder / ("velarin-" + user + ".sock");

    Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock) return {};
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return {};
        lock.reset();
        ask_to_show(socket_path, options);
        return {.proceed = false, .guard = std::nullopt};
    }

    // This is the running instance. A socket file left by an instance that ended without
    // removing it is replaced: the lock proves that nobody serves it.
    ::unlink(socket_path.c_str());
    Fd listener = unix_socket(SOCK_NONBLOCK);
    const auto address = socket_address(socket_path);
    if (!listener || !address ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(listener.get(), 8) != 0) {
        listener.reset();  // running unreachable: later starts still end at once
        ::unlink(socket_path.c_str());
    }
    InstanceCheck check;
    check.guard.emplace(std::make_unique<InstanceGuard::Impl>(std::move(lock), std::move(listener), socket_path,
                                                              options.request_limit));
    return check;
}

}  // namespace velarin::ui

#include "velarin/ui/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velarin::ui {
namespace {

constexpr std::string_view kShowRequest = "show\n";
// How long the running instance waits for the words of a request that has connected.
constexpr int kRequestReadMs = 500;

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

// A request of this user that says "show" and nothing else.
bool is_show_request(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) return false;
    std::string words;
    char buffer[16];
    while (words.size() < kShowRequest.size()) {
        pollfd ready{connection, POLLIN, 0};
        if (::poll(&ready, 1, kRequestReadMs) <= 0) return false;
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        words.append(buffer, static_cast<std::size_t>(got));
    }
    return words == kShowRequest;
}

}  // namespace

class InstanceGuard::Impl {
public:
    Impl(Fd lock, Fd listener, std::filesystem::path socket_path)
        : lock_(std::move(lock)), listener_(std::move(listener)), socket_path_(std::move(socket_path)) {}
    ~Impl() {
        if (listener_) {
            listener_.reset();
            ::unlink(socket_path_.c_str());
        }
        // Closing the lock file releases the lock; the file stays for the next start.
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    int listener() const { return listener_.get(); }

private:
    Fd lock_;
    Fd listener_;
    std::filesystem::path socket_path_;
};

InstanceGuard::InstanceGuard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
InstanceGuard::~InstanceGuard() = default;
InstanceGuard::InstanceGuard(InstanceGuard&&) noexcept = default;
InstanceGuard& InstanceGuard::operator=(InstanceGuard&&) noexcept = default;

int InstanceGuard::request_socket() const { return impl_ ? impl_->listener() : -1; }

int InstanceGuard::take_show_requests() {
    int shows = 0;
    if (request_socket() < 0) return shows;
    for (;;) {
        Fd connection(::accept4(request_socket(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection) return shows;  // none waiting
        if (is_show_request(connection.get())) ++shows;
    }
}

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
    check.guard.emplace(std::make_unique<InstanceGuard::Impl>(std::move(lock), std::move(listener), socket_path));
    return check;
}

}  // namespace velarin::ui

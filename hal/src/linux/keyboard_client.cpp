// The Linux stand-in of the keyboard client: the service's Unix socket, else the keyboard LED of
// sysfs (<root>/sys/class/leds/*kbd_backlight*), answering the same record as the keyboard script.
#include "velarin/hal/keyboard_client.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "linux/sysfs.hpp"
#include "velarin/hal/backlight_levels.hpp"
#include "velarin/hal/sysfs_root.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Waits until `fd` is ready for `events` or the deadline passes; false on time-out or failure.
// A signal does not end the wait early, nor extend it.
bool wait_until(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if (ready > 0) return true;
    }
}

// One request line, one reply line; absent when the socket cannot be reached (no service, no
// right to connect, or its queue is full), which sends the caller to the fallback. Sending the
// request and receiving the reply each have `limit`.
std::optional<HalResult<KeyboardState>> ask_service(const std::string& endpoint, std::string_view mode,
                                                    std::uint8_t level, std::chrono::milliseconds limit) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (endpoint.empty() || endpoint.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, endpoint.data(), endpoint.size());

    // Non-blocking: a local connect either succeeds or fails at once (EAGAIN when the server's
    // queue is full), and every later step waits with a deadline.
    Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.get() < 0) return std::nullopt;
    int connected;
    do {
        connected = ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) return std::nullopt;

    const auto interrupted = [] {
        return std::unexpected(HalError::unavailable("service HAL joignable mais échange interrompu"));
    };
    const std::string request = mode == "write" ? keyboard_write_request(level) : keyboard_read_request();
    const auto send_deadline = Clock::now() + limit;
    for (std::size_t sent = 0; sent < request.size();) {
        if (!wait_until(socket.get(), POLLOUT, send_deadline)) return interrupted();
        const ssize_t n = ::send(socket.get(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return interrupted();
        sent += static_cast<std::size_t>(n);
    }
    // The reply ends with its line feed or with the connection; at most kMaxLineBytes are read.
    std::string reply;
    char buffer[kMaxLineBytes];
    const auto receive_deadline = Clock::now() + limit;
    while (reply.size() < kMaxLineBytes && reply.find('\n') == std::string::npos) {
        if (!wait_until(socket.get(), POLLIN, receive_deadline)) return interrupted();
        const ssize_t got = ::recv(socket.get(), buffer, kMaxLineBytes - reply.size(), 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) return interrupted();
        if (got == 0) break;
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    // A server that closes without a word has broken the exchange, as a broken pipe does.
    if (reply.empty()) return interrupted();
    return check_keyboard_reply(utf8_lossy(reply), mode);
}

// A brightness value: a whole number from 0 to 1000000, else absent.
std::optional<int> read_int(const fs::path& path) {
    const auto value = read_integer(path);
    if (!value || *value < 0 || *value > 1'000'000) return std::nullopt;
    return static_cast<int>(*value);
}

// The keyboard LED: the ThinkPad one when present, else the first by name.
std::optional<fs::path> find_keyboard_led(const fs::path& root) {
    std::optional<fs::path> first;
    for (const auto& path : sorted_entries(under_root(root, "/sys/class/leds"))) {
        const std::string name = path.filename().string();
        if (name.find("kbd_backlight") == std::string::npos) continue;
        if (name == "tpacpi::kbd_backlight") return path;
        if (!first) first = path;
    }
    return first;
}

std::string_view source_of(const std::string& led) {
    if (led.rfind("tpacpi::", 0) == 0) return keyboard_source_name(KeyboardSource::ThinkPadPm);
    if (led.find("framework") != std::string::npos) return keyboard_source_name(KeyboardSource::Framework);
    return keyboard_source_name(KeyboardSource::Hid);
}

// The record the keyboard script would print, from the LED's brightness files.
KeyboardJson drive_led(const fs::path& root, std::string_view mode, int requested) {
    KeyboardJson result;
    result.max_level = 2;
    const auto led = find_keyboard_led(root);
    const auto max = led ? read_int(*led / "max_brightness") : std::nullopt;
    if (!led || !max || *max < 1) {
        result.reason = "aucune interface de retroeclairage clavier detectee";
        return result;
    }
    const auto add_error = [&](std::string message) {
        if (trim_unicode(result.reason).empty()) result.reason = std::move(message);
    };
    const int max_level = backlight_max_level(0, *max);
    result.available = true;
    result.source = std::string(source_of(led->filename().string()));
    result.max_level = static_cast<std::uint8_t>(max_level);
    if (const auto raw = read_int(*led / "brightness")) {
        result.known = true;
        result.level = static_cast<std::uint8_t>(backlight_level_for_raw(*raw, 0, *max));
    } else {
        add_error("etat de la LED non lisible");
    }
    if (mode != "write") return result;
    if (requested < 0 || requested > max_level) {
        add_error("niveau hors limites");
        return result;
    }
    if (auto written =
            write_file_text(*led / "brightness", std::to_string(backlight_raw_for_level(requested, 0, *max)) + "\n");
        !written) {
        result.known = false;
        add_error("ecriture de la LED refusee : " + written.error().message);
        return result;
    }
    result.applied = true;
    if (const auto raw = read_int(*led / "brightness")) {
        result.known = true;
        result.level = static_cast<std::uint8_t>(backlight_level_for_raw(*raw, 0, *max));
        if (result.level != requested) add_error("lecture de confirmation differente");
    } else {
        result.known = false;
        result.level = static_cast<std::uint8_t>(requested);
        add_error("commande LED envoyee ; confirmation indisponible");
    }
    return result;
}

}  // namespace

std::string service_endpoint() {
    const char* value = std::getenv("VELARIN_SERVICE_SOCKET");
    if (value != nullptr && *value != '\0') return value;
    return std::string(kSocketPath);
}

HalResult<KeyboardState> KeyboardClient::command(std::string_view mode, std::uint8_t level) const {
    if (options_.ask_service) {
        const std::string endpoint = options_.endpoint.empty() ? service_endpoint() : options_.endpoint;
        if (auto answer = ask_service(endpoint, mode, level, options_.service_io_limit)) return std::move(*answer);
    }
    const fs::path root = options_.sysfs_root.empty() ? default_sysfs_root() : options_.sysfs_root;
    return check_keyboard_json(drive_led(root, mode, level), mode);
}

}  // namespace velarin::hal

// The Linux stand-in of the keyboard client: the service's Unix socket, else the keyboard LED of
// sysfs (<root>/sys/class/leds/*kbd_backlight*), answering the same record as the keyboard script.
#include "velarin/hal/keyboard_client.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "velarin/hal/backlight_levels.hpp"
#include "velarin/hal/sysfs_root.hpp"
#include "velarin/hal/text.hpp"

namespace velarin::hal {
namespace {

namespace fs = std::filesystem;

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

// One request line, one reply line; absent when the socket cannot be reached (no service, or no
// right to connect), which sends the caller to the fallback.
std::optional<HalResult<KeyboardState>> ask_service(const std::string& endpoint, std::string_view mode,
                                                    std::uint8_t level) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (endpoint.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, endpoint.data(), endpoint.size());

    Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return std::nullopt;
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return std::nullopt;

    const std::string request = mode == "write" ? keyboard_write_request(level) : keyboard_read_request();
    const bool wrote = ::send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL) >= 0;
    // The reply ends with its line feed or with the connection; at most kMaxLineBytes are read.
    std::string reply;
    bool read_failed = false;
    char buffer[kMaxLineBytes];
    while (reply.size() < kMaxLineBytes && reply.find('\n') == std::string::npos) {
        const ssize_t got = ::recv(socket.get(), buffer, kMaxLineBytes - reply.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) read_failed = true;
        if (got <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    // A server that closes without a word has broken the exchange, as a broken pipe does.
    if (!wrote || read_failed || reply.empty())
        return std::unexpected(HalError::unavailable("service HAL joignable mais échange interrompu"));
    return check_keyboard_reply(utf8_lossy(reply), mode);
}

std::optional<int> read_int(const fs::path& path) {
    std::ifstream in(path);
    long long value = 0;
    if (!(in >> value) || value < 0 || value > 1'000'000) return std::nullopt;
    return static_cast<int>(value);
}

// The keyboard LED: the ThinkPad one when present, else the first by name.
std::optional<fs::path> find_keyboard_led(const fs::path& root) {
    std::error_code ec;
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(root / "sys/class/leds", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find("kbd_backlight") == std::string::npos) continue;
        if (name == "tpacpi::kbd_backlight") return entry.path();
        found.push_back(entry.path());
    }
    if (found.empty()) return std::nullopt;
    std::sort(found.begin(), found.end());
    return found.front();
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
    {
        std::ofstream out(*led / "brightness");
        out << backlight_raw_for_level(requested, 0, *max) << '\n';
        out.flush();
        if (!out) {
            result.known = false;
            add_error(std::string("ecriture de la LED refusee : ") + std::strerror(errno));
            return result;
        }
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

HalResult<KeyboardState> KeyboardClient::command(std::string_view mode, std::uint8_t level) const {
    const std::string endpoint = options_.endpoint.empty() ? std::string(kSocketPath) : options_.endpoint;
    if (auto answer = ask_service(endpoint, mode, level)) return std::move(*answer);
    const fs::path root = options_.sysfs_root.empty() ? default_sysfs_root() : options_.sysfs_root;
    return check_keyboard_json(drive_led(root, mode, level), mode);
}

}  // namespace velarin::hal

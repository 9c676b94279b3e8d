// The Linux stand-in of the keyboard client: a socket server in the test, then the LED fallback
// on a copy of the sample ThinkPad tree.
#include "velarin/hal/keyboard_client.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../temp_folder.hpp"

using namespace velarin::hal;
namespace fs = std::filesystem;

namespace {

struct TempFolder {
    fs::path path;
    TempFolder() { path = velarin::hal::testing::make_temp_folder("velarin-kb"); }
    ~TempFolder() { fs::remove_all(path); }
};

// Serves one connection: reads the request line, then answers `reply` (nothing when empty).
class SocketServer {
public:
    // Binding and listening finish before the thread starts, so a client that connects right after
    // construction is queued even if accept has not been reached yet. If either call fails, no
    // thread is started and request() returns an empty string.
    SocketServer(const fs::path& path, std::string reply) : path_(path.string()) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 1) != 0) return;
        // The thread writes into this object, so the object must stay in place and outlive it; the
        // destructor and request() both join before request_ is read or destroyed.
        thread_ = std::thread([this, reply = std::move(reply)] {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            char buffer[kMaxLineBytes];
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got > 0) request_.assign(buffer, static_cast<std::size_t>(got));
            // MSG_NOSIGNAL turns a client that has already hung up into a plain send error, where
            // SIGPIPE would end the whole test program.
            if (!reply.empty()) (void)::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        });
    }
    // The join comes first because the thread still uses fd_. It waits until a client has
    // connected and been served, so a server that listens needs one client. Unlinking the path
    // lets the next server bind the same name, which the first test does three times in a row.
    ~SocketServer() {
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    // Joining first makes the thread's write to request_ visible here, and means the exchange is
    // over. Further calls find nothing left to join and return the same text.
    std::string request() {
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    std::string path_;
    int fd_ = -1;
    std::thread thread_;
    std::string request_;
};

// Only the first line comes back, without its newline, so the comparisons hold whether or not the
// writer ended the value with one. A file that cannot be opened gives an empty string.
std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// A socket that listens and never accepts: connections queue up, and nobody ever answers.
class StuckService {
public:
    // A fatal gtest assertion cannot be used in a constructor, so the outcome of bind and listen
    // is kept in ok_ for the test to assert before it relies on the socket.
    StuckService(const fs::path& path, int backlog) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, backlog) == 0;
    }
    ~StuckService() { ::close(fd_); }
    bool ok() const { return ok_; }
    // Whether a connection is waiting to be accepted.
    bool has_caller() const {
        // A listening socket polls readable when a connection waits in its queue; the zero timeout
        // only looks and does not wait.
        pollfd entry{fd_, POLLIN, 0};
        return ::poll(&entry, 1, 0) == 1;
    }

private:
    int fd_ = -1;
    bool ok_ = false;
};

// Copies the sample's LEDs below `root` and returns the brightness file the tests check. The
// parent folders are made first because fs::copy creates only the last folder of its target.
fs::path copy_sample_leds(const fs::path& root) {
    fs::create_directories(root / "sys/class");
    fs::copy(fs::path(VELARIN_TESTDATA) / "machines/thinkpad-x260/sys/class/leds", root / "sys/class/leds",
             fs::copy_options::recursive);
    return root / "sys/class/leds/tpacpi::kbd_backlight/brightness";
}

TEST(LinuxKeyboardClient, AsksTheServiceThroughTheSocket) {
    TempFolder folder;
    const fs::path socket = folder.path / "hal.sock";
    {
        SocketServer server(socket, keyboard_reply_json({true, KeyboardSource::ThinkPadPm, 2, 2}) + "\n");
        // The level is lowered before it is sent: write(9) goes out as a request for level 2, as
        // the check of the server's request shows. The folder holds no LED, so the state can only
        // come from the socket.
        const auto state = KeyboardClient({.endpoint = socket.string(), .sysfs_root = folder.path}).write(9);
        ASSERT_TRUE(state) << state.error().message;
        EXPECT_EQ(*state, (KeyboardState{true, KeyboardSource::ThinkPadPm, 2, 2}));
        EXPECT_EQ(server.request(), keyboard_write_request(2));
    }
    {
        SocketServer server(socket, error_reply_json("ressource non disponible : x") + "\n");
        const auto state = KeyboardClient({.endpoint = socket.string(), .sysfs_root = folder.path}).read();
        ASSERT_FALSE(state);
        // The text of the service's error reply comes back unchanged. A fallback would show here,
        // since without an LED in this folder it fails with another message.
        EXPECT_EQ(state.error(), HalError::unavailable("ressource non disponible : x"));
    }
    {
        // Connected, then hung up: no fallback.
        SocketServer server(socket, "");
        const auto state = KeyboardClient({.endpoint = socket.string(), .sysfs_root = folder.path}).read();
        ASSERT_FALSE(state);
        EXPECT_EQ(state.error(), HalError::unavailable("service HAL joignable mais échange interrompu"));
    }
}

TEST(LinuxKeyboardClient, FallsBackToTheKeyboardLed) {
    TempFolder folder;
    const fs::path brightness = copy_sample_leds(folder.path);
    // Nothing exists at this endpoint, so the connection itself fails. That is what allows the
    // fallback, unlike a service that was reached and then failed.
    const KeyboardClient client({.endpoint = (folder.path / "absent.sock").string(), .sysfs_root = folder.path});

    const auto before = client.read();
    ASSERT_TRUE(before) << before.error().message;
    EXPECT_EQ(*before, (KeyboardState{true, KeyboardSource::ThinkPadPm, 1, 2}));

    const auto after = client.write(2);
    ASSERT_TRUE(after) << after.error().message;
    EXPECT_EQ(*after, (KeyboardState{true, KeyboardSource::ThinkPadPm, 2, 2}));
    // The file is checked as well as the returned state, so a client that merely echoed the
    // requested level would not pass.
    EXPECT_EQ(read_file(brightness), "2");

    ASSERT_TRUE(client.write(0));
    EXPECT_EQ(read_file(brightness), "0");
    EXPECT_EQ(client.read()->level, 0);
}

TEST(LinuxKeyboardClient, AStuckOrBusyServiceNeverHangsTheCaller) {
    TempFolder folder;
    copy_sample_leds(folder.path);
    // What the copied sample LED reports. Getting this state back below means that the LED was
    // read.
    const KeyboardState led_state{true, KeyboardSource::ThinkPadPm, 1, 2};
    {
        // Connected but never answered: the exchange is abandoned at the limit, without fallback.
        const fs::path socket = folder.path / "stuck.sock";
        // With room in the queue, connect succeeds although nobody accepts, so the client waits
        // for an answer until its limit, shortened to 100 ms to keep the test quick.
        StuckService stuck(socket, 4);
        ASSERT_TRUE(stuck.ok());
        const auto state = KeyboardClient({.endpoint = socket.string(),
                                           .service_io_limit = std::chrono::milliseconds(100),
                                           .sysfs_root = folder.path})
                               .read();
        // The LED tree is in place here, so a fallback would have succeeded with led_state; the
        // failure shows that none was tried.
        ASSERT_FALSE(state);
        EXPECT_EQ(state.error(), HalError::unavailable("service HAL joignable mais échange interrompu"));
    }
    {
        // Its queue full, the service counts as busy: the caller drives the LED itself, at once.
        const fs::path socket = folder.path / "busy.sock";
        // On Linux a Unix socket with a backlog of 0 still holds one pending connection. The
        // `queued` socket below takes that place and must stay open until the client has made its
        // attempt.
        StuckService busy(socket, 0);
        ASSERT_TRUE(busy.ok());
        const int queued = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const auto state = KeyboardClient({.endpoint = socket.string(), .sysfs_root = folder.path}).read();
        ASSERT_TRUE(state) << state.error().message;
        EXPECT_EQ(*state, led_state);
        ::close(queued);
    }
    {
        // What the service itself does: the LED, never the socket.
        const fs::path socket = folder.path / "service.sock";
        StuckService service(socket, 4);
        ASSERT_TRUE(service.ok());
        const auto state =
            KeyboardClient({.endpoint = socket.string(), .ask_service = false, .sysfs_root = folder.path}).read();
        ASSERT_TRUE(state) << state.error().message;
        EXPECT_EQ(*state, led_state);
        // Nobody accepts on this socket, so a connection made by the client would still be waiting
        // in the queue and be seen here.
        EXPECT_FALSE(service.has_caller());
    }
}

TEST(LinuxKeyboardClient, ServiceEndpointFromTheEnvironment) {
    const char* old = std::getenv("VELARIN_SERVICE_SOCKET");
    // The value is copied because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("VELARIN_SERVICE_SOCKET", "/tmp/velarin-test/hal.sock", 1);
    EXPECT_EQ(service_endpoint(), "/tmp/velarin-test/hal.sock");
    ::setenv("VELARIN_SERVICE_SOCKET", "", 1);
    // An empty variable counts as unset and gives the default path.
    EXPECT_EQ(service_endpoint(), kSocketPath);
    ::unsetenv("VELARIN_SERVICE_SOCKET");
    EXPECT_EQ(service_endpoint(), kSocketPath);
    if (saved) ::setenv("VELARIN_SERVICE_SOCKET", saved->c_str(), 1);
}

TEST(LinuxKeyboardClient, LedFallbackFailures) {
    TempFolder folder;
    const std::string absent = (folder.path / "absent.sock").string();
    // No keyboard LED at all (the caps-lock LED does not count).
    fs::create_directories(folder.path / "sys/class/leds/input3::capslock");
    std::ofstream(folder.path / "sys/class/leds/input3::capslock/max_brightness") << "1\n";
    const auto none = KeyboardClient({.endpoint = absent, .sysfs_root = folder.path}).read();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), HalError::unavailable("aucune interface de retroeclairage clavier detectee"));

    // A single-step LED: levels above 1 are lowered by the scale; 2 is out of its range.
    const fs::path led = folder.path / "sys/class/leds/dell::kbd_backlight";
    fs::create_directories(led);
    std::ofstream(led / "max_brightness") << "1\n";
    std::ofstream(led / "brightness") << "1\n";
    const KeyboardClient client({.endpoint = absent, .sysfs_root = folder.path});
    EXPECT_EQ(*client.read(), (KeyboardState{true, KeyboardSource::Hid, 1, 1}));
    // Only the general scale lowers a level: 2 passes it unchanged, as 9 becomes 2 in the first
    // test, and is then refused against this LED's maximum of 1.
    const auto refused = client.write(2);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), HalError::unavailable("niveau hors limites"));
}

}  // namespace

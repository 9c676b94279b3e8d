// The Linux stand-in of the service's pipe: the Unix socket server, its permissions, the client
// time limit, stopping, and the foreground run stopped by SIGTERM and SIGINT.
#include "linux/socket_server.hpp"
#include "linux/socket_service.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace velarin::cli::posix {
namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "velarin-socket-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

int connect_to(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The reply line, or what came before the server closed.
std::string read_reply(int fd) {
    std::string reply;
    char buffer[1024];
    while (reply.find('\n') == std::string::npos) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
    }
    return reply;
}

// One exchange as the keyboard client makes it: write, read the reply line, close.
std::string round_trip(const std::string& path, const std::string& request) {
    const int fd = connect_to(path);
    if (fd < 0) return "<connect failed>";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply = read_reply(fd);
    close(fd);
    return reply;
}

// A server on its own thread with an echoing handler; stopped and joined on destruction.
class RunningServer {
public:
    explicit RunningServer(const std::string& socket_path, std::chrono::milliseconds io_limit = CLIENT_IO_LIMIT)
        : path(socket_path) {
        if (pipe2(stop_, O_CLOEXEC) != 0) return;
        auto server = SocketServer::create({path, io_limit});
        if (!server) {
            create_error = server.error();
            return;
        }
        thread_ = std::thread([this, s = std::move(*server)]() mutable {
            s.serve(stop_[0], [this](std::string_view request) {
                std::lock_guard lock(mutex_);
                requests_.emplace_back(request);
                return "echo:" + std::to_string(request.size());
            });
        });
    }
    ~RunningServer() {
        stop();
        close(stop_[0]);
        close(stop_[1]);
    }
    void stop() {
        if (!thread_.joinable()) return;
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(stop_[1], &byte, 1);
        thread_.join();
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    std::string path;
    std::string create_error;

private:
    int stop_[2] = {-1, -1};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

TEST(SocketServer, AnswersOneRequestPerConnectionOnAnOwnerOnlySocket) {
    TempFolder folder;
    const std::string path = (folder.path / "hal.sock").string();
    {
        RunningServer server(path);
        ASSERT_EQ(server.create_error, "");
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);

        EXPECT_EQ(round_trip(path, "{\"op\":\"keyboard_read\"}\n"), "echo:23\n");
        EXPECT_EQ(round_trip(path, std::string(5000, 'a')), "echo:4096\n");
        EXPECT_EQ(round_trip(path, "next"), "echo:4\n");
        EXPECT_EQ(server.requests().front(), "{\"op\":\"keyboard_read\"}\n");
    }
    EXPECT_FALSE(fs::exists(path));  // removed when the server ends
}

TEST(SocketServer, ReplacesAStaleSocketButNeverALiveOneOrAnotherFile) {
    TempFolder folder;
    const std::string path = (folder.path / "hal.sock").string();
    {
        // A socket file whose server is gone.
        const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        close(stale);
    }
    RunningServer first(path);
    ASSERT_EQ(first.create_error, "");
    EXPECT_EQ(round_trip(path, "x"), "echo:1\n");

    auto second = SocketServer::create({path});
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), path + " : un autre serveur écoute déjà");
    EXPECT_EQ(round_trip(path, "still"), "echo:5\n");

    const std::string plain = (folder.path / "notes.txt").string();
    std::ofstream(plain) << "keep me";
    auto third = SocketServer::create({plain});
    ASSERT_FALSE(third.has_value());
    EXPECT_EQ(third.error(), plain + " existe et n'est pas une socket");
    EXPECT_TRUE(fs::exists(plain));
}

TEST(SocketServer, ASilentClientCannotKeepTheNextOneOut) {
    TempFolder folder;
    RunningServer server((folder.path / "hal.sock").string(), std::chrono::milliseconds(300));
    ASSERT_EQ(server.create_error, "");
    const int silent = connect_to(server.path);
    ASSERT_GE(silent, 0);
    EXPECT_EQ(round_trip(server.path, "real"), "echo:4\n");
    EXPECT_EQ(read_reply(silent), "");  // dropped without a reply
    close(silent);

    close(connect_to(server.path));  // connects and closes without writing
    EXPECT_EQ(round_trip(server.path, "after"), "echo:5\n");
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"real", "after"}));
}

TEST(SocketServer, StopsWhileIdleOrWhileAClientIsSilent) {
    TempFolder folder;
    {
        RunningServer idle((folder.path / "idle.sock").string());
        ASSERT_EQ(idle.create_error, "");
        idle.stop();
    }
    // A limit far beyond the test's time: only the stop can end the read.
    RunningServer busy((folder.path / "busy.sock").string(), std::chrono::hours(1));
    ASSERT_EQ(busy.create_error, "");
    const int silent = connect_to(busy.path);
    ASSERT_GE(silent, 0);
    busy.stop();
    EXPECT_EQ(read_reply(silent), "");
    close(silent);
}

TEST(SocketService, StopsCleanlyOnSigtermAndSigint) {
    TempFolder folder;
    const std::string path = (folder.path / "hal.sock").string();
    for (int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number);
        std::promise<void> ready;
        std::ostringstream err;
        auto run = std::async(std::launch::async, [&] {
            return run_socket_service(
                path, [](std::string_view) { return std::string("ok"); }, err, [&] { ready.set_value(); });
        });
        ready.get_future().wait();
        EXPECT_EQ(round_trip(path, "{}"), "ok\n");
        kill(getpid(), signal_number);
        EXPECT_EQ(run.get(), 0);
        EXPECT_EQ(err.str(), "");
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST(SocketService, ReportsASocketItCannotCreate) {
    std::ostringstream err;
    const int code = run_socket_service(
        "/nonexistent-folder/velarin/hal.sock", [](std::string_view) { return std::string(); }, err);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.str().starts_with("erreur : socket du service : /nonexistent-folder/velarin/hal.sock : "))
        << err.str();
}

}  // namespace
}  // namespace velarin::cli::posix

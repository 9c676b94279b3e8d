// The named-pipe server under Wine: one exchange per connection, the single first instance, its
// security, the client time limit and the stop event.
#include "pipe_client.hpp"
#include "windows/pipe_server.hpp"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace velarin::cli::win {
namespace {

using testing_support::open_pipe;
using testing_support::read_reply;
using testing_support::round_trip;

std::wstring unique_pipe_name() {
    static std::atomic<int> counter{0};
    return L"\\\\.\\pipe\\VelarinHalTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
}

// A server on its own thread with an echoing handler; stopped and joined on destruction.
class RunningServer {
public:
    explicit RunningServer(std::chrono::milliseconds io_limit = CLIENT_IO_LIMIT)
        : path(unique_pipe_name()), stop_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        auto server = PipeServer::create({path, io_limit});
        if (!server) {
            create_error = server.error();
            return;
        }
        thread_ = std::thread([this, s = std::move(*server)]() mutable {
            s.serve(stop_event_.get(), stop_flag_, [this](std::string_view request) {
                std::lock_guard lock(mutex_);
                requests_.emplace_back(request);
                return "echo:" + std::to_string(request.size());
            });
        });
    }
    ~RunningServer() { stop(); }

    // Signals the stop event (the flag stays clear, as when the stop control comes mid-wait).
    void stop() {
        SetEvent(stop_event_.get());
        if (thread_.joinable()) thread_.join();
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    std::wstring path;
    DWORD create_error = 0;

private:
    Handle stop_event_;
    std::atomic<bool> stop_flag_{false};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

TEST(PipeServer, AnswersOneRequestPerConnection) {
    RunningServer server;
    ASSERT_EQ(server.create_error, 0u);
    EXPECT_EQ(round_trip(server.path, "{\"op\":\"keyboard_read\"}\n"), "echo:23\n");
    EXPECT_EQ(round_trip(server.path, "  x  "), "echo:5\n");
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"{\"op\":\"keyboard_read\"}\n", "  x  "}));
}

TEST(PipeServer, ReadsOneBufferOfARequestAndDiscardsTheRest) {
    RunningServer server;
    ASSERT_EQ(server.create_error, 0u);
    EXPECT_EQ(round_trip(server.path, std::string(5000, 'a')), "echo:4096\n");
    EXPECT_EQ(round_trip(server.path, "next"), "echo:4\n");
}

bool running_under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(PipeServer, RefusesANameThatAlreadyExists) {
    RunningServer first;
    ASSERT_EQ(first.create_error, 0u);
    EXPECT_FALSE(PipeServer::create({first.path}).has_value());

    // A pipe of that name made by someone else first, with room for more instances, is not
    // joined either: the service must be the first instance of its name.
    if (running_under_wine()) GTEST_SKIP() << "Wine does not implement FILE_FLAG_FIRST_PIPE_INSTANCE";
    const std::wstring squatted = unique_pipe_name();
    Handle squatter(CreateNamedPipeW(squatted.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES,
                                     4096, 4096, 0, nullptr));
    ASSERT_TRUE(squatter);
    const auto joined = PipeServer::create({squatted});
    ASSERT_FALSE(joined.has_value());
    EXPECT_EQ(joined.error(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(PipeServer, GrantsAccessToSystemAndAdministratorsOnly) {
    RunningServer server;
    ASSERT_EQ(server.create_error, 0u);
    HANDLE pipe = open_pipe(server.path);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr,
                              &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    wchar_t* sddl = nullptr;
    ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                                     DACL_SECURITY_INFORMATION, &sddl, nullptr));
    const std::wstring text(sddl);
    LocalFree(sddl);
    LocalFree(descriptor);
    CloseHandle(pipe);
    // Protected, two grants, and no entry for everyone (WD), users (BU) or the creator.
    EXPECT_TRUE(text.starts_with(L"D:P")) << text.c_str();
    EXPECT_NE(text.find(L";;;SY)"), std::wstring::npos);
    EXPECT_NE(text.find(L";;;BA)"), std::wstring::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), L'('), 2);
}

// One exchange, tried again while the server drops the client unanswered: on a busy machine a
// client can lose more than a short limit between opening the pipe and writing its request.
std::string answered(const std::wstring& path, const std::string& request) {
    std::string reply;
    for (int attempt = 0; attempt < 10 && reply.empty(); ++attempt) reply = round_trip(path, request);
    return reply;
}

TEST(PipeServer, ASilentClientCannotKeepTheNextOneOut) {
    RunningServer server(std::chrono::milliseconds(300));
    ASSERT_EQ(server.create_error, 0u);
    HANDLE silent = open_pipe(server.path);
    ASSERT_NE(silent, INVALID_HANDLE_VALUE);
    // The next client waits for the instance, which the time limit frees.
    EXPECT_EQ(answered(server.path, "real"), "echo:4\n");
    EXPECT_EQ(read_reply(silent), "");  // dropped without a reply
    CloseHandle(silent);

    // A client that closes without writing gets nothing, and the server goes on.
    CloseHandle(open_pipe(server.path));
    EXPECT_EQ(answered(server.path, "after"), "echo:5\n");
    // A request whose reply the time limit cut off was sent again: it may be there twice in a row.
    std::vector<std::string> received = server.requests();
    received.erase(std::unique(received.begin(), received.end()), received.end());
    EXPECT_EQ(received, (std::vector<std::string>{"real", "after"}));
}

TEST(PipeServer, StopsWhileIdleOrWhileAClientIsSilent) {
    {
        RunningServer idle;
        ASSERT_EQ(idle.create_error, 0u);
        idle.stop();  // returns once the serving loop has left
    }
    // A limit far beyond the test's time: only the stop event can end the read.
    RunningServer busy(std::chrono::hours(1));
    ASSERT_EQ(busy.create_error, 0u);
    HANDLE silent = open_pipe(busy.path);
    ASSERT_NE(silent, INVALID_HANDLE_VALUE);
    busy.stop();
    EXPECT_EQ(read_reply(silent), "");
    CloseHandle(silent);
    EXPECT_TRUE(busy.requests().empty());
}

}  // namespace
}  // namespace velarin::cli::win

// The keyboard client against a real named-pipe server in the test, and its script fallback
// against the fake powershell.exe.
#include "velarin/hal/keyboard_client.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "fake_powershell.hpp"
#include "../temp_folder.hpp"
#include "velarin/hal/text.hpp"

using namespace velarin::hal;
namespace fs = std::filesystem;

namespace {

std::string unique_suffix() {
    static std::atomic<unsigned> counter{0};
    return std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
}

// A private folder under the temporary folder, removed with its contents.
struct TempFolder {
    fs::path path;
    TempFolder() { path = velarin::hal::testing::make_temp_folder("velarin-kb-test"); }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    bool empty() const { return fs::is_empty(path); }
};

// One-connection pipe server: reads the request and answers `reply` (nothing when empty).
class PipeServer {
public:
    explicit PipeServer(std::string reply) : name_("\\\\.\\pipe\\velarin-test-" + unique_suffix()) {
        pipe_ = CreateNamedPipeW(widen(name_).c_str(), PIPE_ACCESS_DUPLEX,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                 static_cast<DWORD>(kMaxLineBytes), static_cast<DWORD>(kMaxLineBytes), 0, nullptr);
        thread_ = std::thread([this, reply = std::move(reply)] { serve(reply); });
    }
    ~PipeServer() {
        if (thread_.joinable()) thread_.join();
        if (pipe_ != INVALID_HANDLE_VALUE) CloseHandle(pipe_);
    }
    bool ok() const { return pipe_ != INVALID_HANDLE_VALUE; }
    const std::string& name() const { return name_; }
    // Valid once the client call has returned.
    std::string request() {
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    void serve(const std::string& reply) {
        if (pipe_ == INVALID_HANDLE_VALUE) return;
        if (!ConnectNamedPipe(pipe_, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
        char buffer[kMaxLineBytes];
        DWORD got = 0;
        if (ReadFile(pipe_, buffer, sizeof buffer, &got, nullptr)) request_.assign(buffer, got);
        if (!reply.empty()) {
            DWORD written = 0;
            WriteFile(pipe_, reply.data(), static_cast<DWORD>(reply.size()), &written, nullptr);
            FlushFileBuffers(pipe_);
        }
        DisconnectNamedPipe(pipe_);
    }

    std::string name_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    std::thread thread_;
    std::string request_;
};

const std::string kScriptReply =
    R"({"available":true,"known":true,"level":2,"max_level":2,"source":"thinkpad-pm","applied":true,"verified":true,"reason":""})"
    "\r\n";

}  // namespace

TEST(WindowsKeyboardClient, AsksTheServiceThroughThePipe) {
    PipeServer server(keyboard_reply_json({true, KeyboardSource::ThinkPadPm, 1, 2}) + "\n");
    ASSERT_TRUE(server.ok());
    TempFolder folder;
    FakePowerShell fake(folder.path, kScriptReply);
    KeyboardClient client(
        {.endpoint = server.name(), .powershell = FakePowerShell::program(), .temp_folder = folder.path});

    const auto state = client.read();
    ASSERT_TRUE(state) << state.error().message;
    EXPECT_EQ(*state, (KeyboardState{true, KeyboardSource::ThinkPadPm, 1, 2}));
    EXPECT_EQ(server.request(), keyboard_read_request());
    EXPECT_FALSE(fake.started());
}

TEST(WindowsKeyboardClient, WritesAskForAtMostLevelTwo) {
    PipeServer server(keyboard_reply_json({true, KeyboardSource::Hid, 2, 2}) + "\n");
    ASSERT_TRUE(server.ok());
    const auto state = KeyboardClient({.endpoint = server.name()}).write(7);
    ASSERT_TRUE(state) << state.error().message;
    EXPECT_EQ(server.request(), "{\"op\":\"keyboard_write\",\"level\":2}\n");
}

TEST(WindowsKeyboardClient, ServiceErrorsAndBrokenExchanges) {
    {
        PipeServer server(error_reply_json("ressource non disponible : aucune interface") + "\n");
        const auto state = KeyboardClient({.endpoint = server.name()}).read();
        ASSERT_FALSE(state);
        EXPECT_EQ(state.error(), HalError::unavailable("ressource non disponible : aucune interface"));
    }
    {
        // The service took the connection and hung up: no fallback to the script.
        PipeServer server("");
        TempFolder folder;
        FakePowerShell fake(folder.path, kScriptReply);
        const auto state =
            KeyboardClient(
                {.endpoint = server.name(), .powershell = FakePowerShell::program(), .temp_folder = folder.path})
                .read();
        ASSERT_FALSE(state);
        EXPECT_EQ(state.error(), HalError::unavailable("service HAL joignable mais échange interrompu"));
        EXPECT_FALSE(fake.started());
    }
}

TEST(WindowsKeyboardClient, AStuckServiceNeverHangsTheCaller) {
    // A service that takes the request and never answers until released.
    const std::string name = "\\\\.\\pipe\\velarin-test-stuck-" + unique_suffix();
    const HANDLE pipe = CreateNamedPipeW(widen(name).c_str(), PIPE_ACCESS_DUPLEX,
                                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::string request;
    std::thread service([&] {
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
        char buffer[kMaxLineBytes];
        DWORD got = 0;
        if (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr)) request.assign(buffer, got);
        WaitForSingleObject(release, INFINITE);
        DisconnectNamedPipe(pipe);
    });
    TempFolder folder;
    FakePowerShell fake(folder.path, kScriptReply);
    const auto state = KeyboardClient({.endpoint = name,
                                       .service_io_limit = std::chrono::milliseconds(200),
                                       .powershell = FakePowerShell::program(),
                                       .temp_folder = folder.path})
                           .read();
    SetEvent(release);
    service.join();
    CloseHandle(release);
    CloseHandle(pipe);
    ASSERT_FALSE(state);
    EXPECT_EQ(state.error(), HalError::unavailable("service HAL joignable mais échange interrompu"));
    EXPECT_EQ(request, keyboard_read_request());
    EXPECT_FALSE(fake.started());
}

TEST(WindowsKeyboardClient, TheServiceItselfRunsTheScriptWithoutAskingThePipe) {
    PipeServer server(keyboard_reply_json({true, KeyboardSource::Hid, 0, 1}) + "\n");
    ASSERT_TRUE(server.ok());
    TempFolder folder;
    FakePowerShell fake(folder.path, kScriptReply);
    const auto state = KeyboardClient({.endpoint = server.name(),
                                       .ask_service = false,
                                       .powershell = FakePowerShell::program(),
                                       .temp_folder = folder.path})
                           .read();
    ASSERT_TRUE(state) << state.error().message;
    EXPECT_EQ(*state, (KeyboardState{true, KeyboardSource::ThinkPadPm, 2, 2}));
    EXPECT_TRUE(fake.started());
    // Nobody came: connect once to let the server's thread finish.
    const HANDLE client =
        CreateFileW(widen(server.name()).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(client, "x", 1, &written, nullptr);
    CloseHandle(client);
    EXPECT_EQ(server.request(), "x");
}

TEST(WindowsKeyboardClient, FallsBackToTheScriptInAPrivateTemporaryFile) {
    TempFolder folder;
    FakePowerShell fake(folder.path, kScriptReply);
    const fs::path scripts = folder.path / "scripts";
    fs::create_directories(scripts);
    KeyboardClient client({.endpoint = "\\\\.\\pipe\\velarin-test-absent-" + unique_suffix(),
                           .powershell = FakePowerShell::program(),
                           .temp_folder = scripts,
                           .framework_folder = "C:\\Program Files\\Velarin\\framework"});

    const auto state = client.write(2);
    ASSERT_TRUE(state) << state.error().message;
    EXPECT_EQ(*state, (KeyboardState{true, KeyboardSource::ThinkPadPm, 2, 2}));

    const auto log = fake.log();
    ASSERT_EQ(log.size(), 15u);
    const std::vector<std::string> expected_head = {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass",
                                                    "-File"};
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), expected_head);
    const fs::path script_path = fs::path(widen(log[5]));
    EXPECT_EQ(script_path.parent_path(), scripts);
    const std::string name = narrow(script_path.filename().wstring());
    const std::string prefix = "velarin-keyboard-" + std::to_string(GetCurrentProcessId()) + "-";
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    EXPECT_EQ(name.size(), prefix.size() + 32 + 4) << name;  // 128 random bits in hexadecimal, ".ps1"
    const std::vector<std::string> expected_tail = {"-Mode", "write",         "-Level",
                                                    "2",     "-FrameworkDir", "C:\\Program Files\\Velarin\\framework"};
    EXPECT_EQ(std::vector<std::string>(log.begin() + 6, log.begin() + 12), expected_tail);
    // While PowerShell ran, it could read the script but nobody could open it for writing.
    EXPECT_EQ(log[12], "read:ok");
    EXPECT_EQ(log[13], "write:refused");
    EXPECT_EQ(log[14], "content:" + std::string(keyboard_backlight_script()));
    EXPECT_TRUE(fs::is_empty(scripts));

    // Two fallbacks of one process use two different files.
    ASSERT_TRUE(client.read());
    EXPECT_NE(fake.log()[5], log[5]);

    // Only the exact "write" writes: the script would take "Write" as a write too.
    ASSERT_TRUE(client.command("Write", 1));
    EXPECT_EQ(fake.log()[7], "read");
}

TEST(WindowsKeyboardClient, ScriptFailures) {
    TempFolder folder;
    const std::string absent = "\\\\.\\pipe\\velarin-test-absent-" + unique_suffix();
    struct Case {
        const char* what;
        std::string reply;
        int exit_code;
        bool hang;
        KeyboardClientOptions options;
        HalError error;
    };
    const fs::path scripts = folder.path / "scripts";
    fs::create_directories(scripts);
    const Case cases[] = {
        {"refused",
         "",
         1,
         false,
         {.endpoint = absent, .powershell = FakePowerShell::program(), .temp_folder = scripts},
         HalError::unavailable("commande de rétroéclairage en échec")},
        {"time limit",
         "",
         0,
         true,
         {.endpoint = absent,
          .powershell = FakePowerShell::program(),
          .temp_folder = scripts,
          .time_limit = std::chrono::milliseconds(300)},
         HalError::unavailable("commande de rétroéclairage en échec")},
        {"no interface",
         R"({"available":false,"known":false,"level":0,"max_level":2,"source":"","applied":false,"verified":false,"reason":"aucune interface de retroeclairage clavier detectee"})",
         0,
         false,
         {.endpoint = absent, .powershell = FakePowerShell::program(), .temp_folder = scripts},
         HalError::unavailable("aucune interface de retroeclairage clavier detectee")},
        {"garbage",
         "Add-Type : erreur",
         0,
         false,
         {.endpoint = absent, .powershell = FakePowerShell::program(), .temp_folder = scripts},
         HalError::invalid_data("réponse de rétroéclairage illisible : expected value at line 1 column 1")},
    };
    for (const Case& c : cases) {
        FakePowerShell fake(folder.path, c.reply, c.exit_code, c.hang);
        const auto state = KeyboardClient(c.options).read();
        ASSERT_FALSE(state) << c.what;
        EXPECT_EQ(state.error().kind, c.error.kind) << c.what;
        EXPECT_EQ(state.error().message, c.error.message) << c.what;
        EXPECT_TRUE(fs::is_empty(scripts)) << c.what;
    }

    const auto no_program =
        KeyboardClient(
            {.endpoint = absent, .powershell = (folder.path / "absent.exe").string(), .temp_folder = scripts})
            .read();
    ASSERT_FALSE(no_program);
    EXPECT_EQ(no_program.error().message.rfind("PowerShell indisponible : ", 0), 0u) << no_program.error().message;
    EXPECT_TRUE(fs::is_empty(scripts));

    const auto no_folder =
        KeyboardClient(
            {.endpoint = absent, .powershell = FakePowerShell::program(), .temp_folder = folder.path / "absent"})
            .read();
    ASSERT_FALSE(no_folder);
    EXPECT_EQ(no_folder.error().message.rfind("script de rétroéclairage non créé : ", 0), 0u)
        << no_folder.error().message;
}

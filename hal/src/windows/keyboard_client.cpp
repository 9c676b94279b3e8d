// The Windows keyboard client: the service's named pipe, else the keyboard script run with
// powershell.exe and the caller's rights.
#include "velarin/hal/keyboard_client.hpp"

#include <windows.h>
#include <ntsecapi.h>

#include <chrono>
#include <optional>
#include <vector>

#include "velarin/hal/process.hpp"
#include "velarin/hal/text.hpp"
#include "velarin/hal/windows_error.hpp"

namespace velarin::hal {
namespace {

constexpr std::string_view kPowerShell = "WindowsPowerShell\\v1.0\\powershell.exe";

// Runs one overlapped read or write on `pipe` and waits for it at most `limit`; a transfer still
// pending then is cancelled. The number of bytes moved, or absent when the call failed.
template <class Start>
std::optional<DWORD> transfer(HANDLE pipe, HANDLE event, std::chrono::milliseconds limit, Start start) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    ResetEvent(event);
    if (!start(&overlapped) && GetLastError() != ERROR_IO_PENDING) return std::nullopt;
    if (WaitForSingleObject(event, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) CancelIoEx(pipe, &overlapped);
    DWORD moved = 0;
    if (!GetOverlappedResult(pipe, &overlapped, &moved, TRUE)) return std::nullopt;
    return moved;
}

// One request line, one reply line. The pipe is opened with an identification-only
// impersonation level: a process that created a pipe of that name before the service cannot
// act with the caller's rights. Absent when the pipe cannot be opened (no service, busy, refused).
// Writing and reading each have `limit`.
std::optional<HalResult<KeyboardState>> ask_service(const std::string& endpoint, std::string_view mode,
                                                    std::uint8_t level, std::chrono::milliseconds limit) {
    const HANDLE pipe = CreateFileW(widen(endpoint).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) return std::nullopt;
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::optional<DWORD> wrote, got;
    std::string reply(kMaxLineBytes, '\0');
    if (event != nullptr) {
        const std::string request = mode == "write" ? keyboard_write_request(level) : keyboard_read_request();
        wrote = transfer(pipe, event, limit, [&](OVERLAPPED* overlapped) {
            return WriteFile(pipe, request.data(), static_cast<DWORD>(request.size()), nullptr, overlapped);
        });
        // Read even when the write failed: the server may still have answered.
        got = transfer(pipe, event, limit, [&](OVERLAPPED* overlapped) {
            return ReadFile(pipe, reply.data(), static_cast<DWORD>(reply.size()), nullptr, overlapped);
        });
        CloseHandle(event);
    }
    CloseHandle(pipe);
    if (!wrote || !got) return std::unexpected(HalError::unavailable("service HAL joignable mais échange interrompu"));
    reply.resize(*got);
    return check_keyboard_reply(utf8_lossy(reply), mode);
}

std::string random_hex(std::size_t bytes) {
    std::vector<unsigned char> data(bytes);
    if (!RtlGenRandom(data.data(), static_cast<ULONG>(data.size()))) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : data) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// The script's temporary file. Its name cannot be predicted by another process; it is created
// exclusively, then held open for reading only and without write or delete sharing until
// PowerShell has ended, so that nobody can change or replace it meanwhile; then it is deleted.
// (Our own handle must not have write access, since PowerShell opens scripts sharing reading
// only; the content is therefore checked through that read-only handle once it is held.)
class ScriptFile {
public:
    ScriptFile() = default;
    ScriptFile(const ScriptFile&) = delete;
    ScriptFile& operator=(const ScriptFile&) = delete;
    ~ScriptFile() { remove(); }

    // On failure returns the system's description, and leaves no file behind.
    std::optional<std::string> create(const std::filesystem::path& folder, std::string_view content) {
        const std::string suffix = random_hex(16);
        if (suffix.empty()) return windows_error_text(GetLastError());
        path_ = folder / widen("velarin-keyboard-" + std::to_string(GetCurrentProcessId()) + "-" + suffix + ".ps1");

        HANDLE writer =
            CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (writer == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            path_.clear();
            return windows_error_text(code);
        }
        DWORD written = 0;
        const BOOL wrote = WriteFile(writer, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        const DWORD write_code = GetLastError();
        CloseHandle(writer);
        if (!wrote || written != content.size()) return fail(wrote ? ERROR_WRITE_FAULT : write_code);

        handle_ = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) return fail(GetLastError());
        std::string check(content.size() + 1, '\0');
        DWORD got = 0;
        if (!ReadFile(handle_, check.data(), static_cast<DWORD>(check.size()), &got, nullptr))
            return fail(GetLastError());
        check.resize(got);
        if (check != content) {
            remove();
            return std::string("fichier modifié pendant son écriture");
        }
        return std::nullopt;
    }

    const std::filesystem::path& path() const { return path_; }

    // Closes and deletes the file; a failure to delete is ignored.
    void remove() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        if (!path_.empty()) DeleteFileW(path_.c_str());
        path_.clear();
    }

private:
    std::string fail(DWORD code) {
        remove();
        return windows_error_text(code);
    }

    std::filesystem::path path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

std::filesystem::path user_temp_folder() {
    wchar_t buffer[MAX_PATH + 2];
    const DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
    if (length == 0 || length > MAX_PATH + 1) return {};
    return std::filesystem::path(std::wstring(buffer, length));
}

// "framework" beside the running program, or empty when the program's path is unknown.
std::string default_framework_folder() {
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return {};
    buffer.resize(length);
    const std::filesystem::path exe(buffer);
    if (!exe.has_parent_path()) return {};
    return narrow((exe.parent_path() / L"framework").wstring());
}

}  // namespace

std::string service_endpoint() { return std::string(kPipePath); }

HalResult<KeyboardState> KeyboardClient::command(std::string_view mode, std::uint8_t level) const {
    if (options_.ask_service) {
        const std::string endpoint = options_.endpoint.empty() ? service_endpoint() : options_.endpoint;
        if (auto answer = ask_service(endpoint, mode, level, options_.service_io_limit)) return std::move(*answer);
    }

    // Fallback: run the keyboard script with the caller's rights.
    const std::filesystem::path folder = options_.temp_folder.empty() ? user_temp_folder() : options_.temp_folder;
    ScriptFile script;
    if (auto error = script.create(folder, keyboard_backlight_script())) {
        return std::unexpected(HalError::unavailable("script de rétroéclairage non créé : " + *error));
    }

    std::string program = options_.powershell;
    if (program.empty()) {
        auto path = system_program_path(kPowerShell);
        if (!path) return std::unexpected(HalError::unavailable("PowerShell indisponible : " + path.error().message));
        program = std::move(*path);
    }
    // The script takes any letter case; only the exact "write" may write, as for the pipe request.
    const std::string_view script_mode = mode == "write" ? "write" : "read";
    const std::vector<std::string> arguments = {
        "-NoProfile",
        "-NonInteractive",
        "-ExecutionPolicy",
        "Bypass",
        "-File",
        narrow(script.path().wstring()),
        "-Mode",
        std::string(script_mode),
        "-Level",
        std::to_string(level),
        "-FrameworkDir",
        options_.framework_folder ? *options_.framework_folder : default_framework_folder()};
    ProcessOptions process;
    process.time_limit = options_.time_limit;
    auto run = run_process(program, arguments, process);
    script.remove();

    if (!run) {
        if (run.error().kind == ProcessError::TimedOut)
            return std::unexpected(HalError::unavailable("commande de rétroéclairage en échec"));
        return std::unexpected(HalError::unavailable("PowerShell indisponible : " + run.error().message));
    }
    if (run->exit_code != 0) return std::unexpected(HalError::unavailable("commande de rétroéclairage en échec"));
    return check_keyboard_reply(utf8_lossy(run->standard_output), mode);
}

}  // namespace velarin::hal

// The PawnIO driver call on Windows: device, module load, optional pinning, execute.
#include "pawnio.hpp"

#include <windows.h>

#include <vector>

#include "velarin/hal/text.hpp"
#include "velarin/hal/windows_error.hpp"

namespace velarin::hal {
namespace {

std::optional<std::string> environment_value(std::string_view name) {
    const std::wstring wide_name = widen(name);
    const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
    if (length == 0 || length >= size) return std::string();
    value.resize(length);
    return narrow(value);
}

std::optional<std::filesystem::path> executable_folder() {
    std::wstring buffer(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        if (buffer.size() >= 32768) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    std::filesystem::path folder = std::filesystem::path(buffer).parent_path();
    if (folder.empty()) return std::nullopt;
    return folder;
}

std::expected<std::vector<char>, std::string> read_module(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::unexpected(windows_error_text(GetLastError()));
    std::vector<char> bytes;
    char chunk[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) return std::unexpected(windows_error_text(error));
    return bytes;
}

}  // namespace

std::expected<PawnIoReply, PawnIoError> pawnio_call(std::string_view module, std::string_view env_var,
                                                    std::string_view function, std::uint64_t argument, bool pin,
                                                    std::uint32_t processor) {
    const std::wstring device_name = widen(kPawnIoDevice);
    HANDLE device = CreateFileW(device_name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_ACCESS_DENIED) return std::unexpected(PawnIoError(pawnio::AdminRequired{code}));
        return std::unexpected(PawnIoError(pawnio::DriverMissing{code}));
    }
    struct DeviceCloser {
        HANDLE handle;
        ~DeviceCloser() { CloseHandle(handle); }
    } closer{device};

    auto path = locate_pawnio_module(module, env_var, environment_value(env_var), executable_folder());
    if (!path) return std::unexpected(path.error());
    auto bytes = read_module(*path);
    if (!bytes) return std::unexpected(PawnIoError(pawnio::ModuleUnreadable{narrow(path->wstring()), bytes.error()}));
    if (bytes->size() >= (std::uint64_t{1} << 32)) return std::unexpected(PawnIoError(pawnio::ModuleLoadRefused{2}));

    DWORD returned = 0;
    if (!DeviceIoControl(device, kPioLoadModule, bytes->data(), static_cast<DWORD>(bytes->size()), nullptr, 0,
                         &returned, nullptr)) {
        return std::unexpected(PawnIoError(pawnio::ModuleLoadRefused{GetLastError()}));
    }

    DWORD_PTR previous_mask = 0;
    if (pin) {
        if (processor > 63) return std::unexpected(PawnIoError(pawnio::AffinityRefused{processor}));
        previous_mask = SetThreadAffinityMask(GetCurrentThread(), DWORD_PTR{1} << processor);
        if (previous_mask == 0) return std::unexpected(PawnIoError(pawnio::AffinityRefused{processor}));
    }
    struct AffinityRestorer {
        DWORD_PTR mask;
        ~AffinityRestorer() {
            if (mask != 0) SetThreadAffinityMask(GetCurrentThread(), mask);
        }
    } restorer{previous_mask};

    auto request = pawnio_execute_request(function, argument);
    if (!request) return std::unexpected(request.error());
    PawnIoReply reply;
    reply.execute_began = std::chrono::steady_clock::now();
    const BOOL executed =
        DeviceIoControl(device, kPioExecuteFunction, request->data(), static_cast<DWORD>(request->size()), &reply.value,
                        sizeof reply.value, &returned, nullptr);
    const DWORD error = executed ? ERROR_SUCCESS : GetLastError();
    reply.execute_ended = std::chrono::steady_clock::now();
    if (!executed) return std::unexpected(PawnIoError(pawnio::FunctionRefused{std::string(function), error}));
    return reply;
}

}  // namespace velarin::hal

// A test client of the service's pipe: waits while the single instance is busy, writes its
// bytes, reads the reply line and closes, as the keyboard client does.
#pragma once

#include <windows.h>

#include <string>

namespace velarin::cli::testing_support {

// Opens the pipe, waiting up to 20 s while the instance is busy; INVALID_HANDLE_VALUE when it
// cannot be opened.
inline HANDLE open_pipe(const std::wstring& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        HANDLE pipe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY) return pipe;
        WaitNamedPipeW(path.c_str(), 20000);
    }
    return INVALID_HANDLE_VALUE;
}

// The reply line (up to its line feed), or what came before the server disconnected.
inline std::string read_reply(HANDLE pipe) {
    std::string reply;
    char buffer[1024];
    DWORD got = 0;
    while (reply.find('\n') == std::string::npos && ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0)
        reply.append(buffer, got);
    return reply;
}

// One exchange: the request, then the whole reply.
inline std::string round_trip(const std::wstring& path, const std::string& request) {
    HANDLE pipe = open_pipe(path);
    if (pipe == INVALID_HANDLE_VALUE) return "<open failed " + std::to_string(GetLastError()) + ">";
    DWORD written = 0;
    WriteFile(pipe, request.data(), static_cast<DWORD>(request.size()), &written, nullptr);
    std::string reply = read_reply(pipe);
    CloseHandle(pipe);
    return reply;
}

}  // namespace velarin::cli::testing_support

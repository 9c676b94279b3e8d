// Runs the built velarin.exe (next to the test programs' folder) as a child process.
#pragma once

#include <windows.h>

#include <string>

namespace velarin::cli::testing_support {

inline std::wstring velarin_exe() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    path.resize(path.find_last_of(L'\\'));  // …\cli\tests, where this program is built
    path.resize(path.find_last_of(L'\\'));  // …\cli, where velarin.exe is
    return path + L"\\velarin.exe";
}

struct Outcome {
    DWORD code = 0xFFFFFFFF;
    std::string out;  // standard output
    std::string err;  // standard error
};

inline std::string drain(HANDLE pipe) {
    std::string text;
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
}

// Runs velarin.exe with `arguments` (the command line after the program's path) and collects
// its output. Both outputs are small, so reading one after the other cannot block the child.
inline Outcome run_velarin(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE out_read = nullptr, out_write = nullptr, err_read = nullptr, err_write = nullptr;
    if (!CreatePipe(&out_read, &out_write, &inherit, 0)) return {};
    if (!CreatePipe(&err_read, &err_write, &inherit, 0)) return {};
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring command = L"\"" + velarin_exe() + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(out_write);
    CloseHandle(err_write);
    Outcome outcome;
    if (started) {
        outcome.out = drain(out_read);
        outcome.err = drain(err_read);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &outcome.code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(out_read);
    CloseHandle(err_read);
    return outcome;
}

}  // namespace velarin::cli::testing_support

// Test child for the process runner: its first argument picks what it does.
//   args            prints each further argument (as CommandLineToArgvW parses them) ending in NUL
//   exit N          exits with code N
//   flood N         writes N blocks of 64 KiB to standard output and to standard error, in turn
//   stdin           prints how many bytes its standard input held before its end
//   hang            never ends
//   spawn F MODE    starts itself with "hang" (inheriting no handle), writes the new process's
//                   identifier, then its own, to file F, then hangs (MODE "hang") or exits with 0
//                   (MODE "exit"); MODE "hold": the new process inherits its standard handles, so
//                   that it holds them open, and it exits with 0
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void write_all(HANDLE handle, const char* data, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, data, size, &written, nullptr)) return;
        data += written;
        size -= written;
    }
}

std::string to_utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

int wmain() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr || count < 2) return 100;
    const std::wstring mode = argv[1];
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (mode == L"args") {
        for (int i = 2; i < count; ++i) {
            const std::string arg = to_utf8(argv[i]);
            write_all(out, arg.c_str(), static_cast<DWORD>(arg.size() + 1));
        }
        return 0;
    }
    if (mode == L"exit" && count > 2) return static_cast<int>(std::wcstoul(argv[2], nullptr, 0));
    if (mode == L"flood" && count > 2) {
        const std::vector<char> block(65536, 'x');
        const long blocks = std::wcstol(argv[2], nullptr, 10);
        for (long i = 0; i < blocks; ++i) {
            write_all(out, block.data(), static_cast<DWORD>(block.size()));
            write_all(err, block.data(), static_cast<DWORD>(block.size()));
        }
        return 0;
    }
    if (mode == L"stdin") {
        const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        unsigned long long total = 0;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0) total += got;
        const std::string text = std::to_string(total);
        write_all(out, text.c_str(), static_cast<DWORD>(text.size()));
        return 0;
    }
    if (mode == L"hang") {
        Sleep(INFINITE);
        return 0;
    }
    if (mode == L"spawn" && count > 3) {
        wchar_t self[MAX_PATH];
        if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0) return 102;
        std::wstring line = L"\"" + std::wstring(self) + L"\" hang";
        const bool hold = std::wstring(argv[3]) == L"hold";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (hold) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = out;
            startup.hStdError = err;
        }
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(self, line.data(), nullptr, nullptr, hold, 0, nullptr, nullptr, &startup, &info))
            return 103;
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        const HANDLE file =
            CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 104;
        const std::string id = std::to_string(info.dwProcessId) + " " + std::to_string(GetCurrentProcessId());
        write_all(file, id.c_str(), static_cast<DWORD>(id.size()));
        CloseHandle(file);
        if (std::wstring(argv[3]) == L"exit" || hold) return 0;
        Sleep(INFINITE);
        return 0;
    }
    return 101;
}

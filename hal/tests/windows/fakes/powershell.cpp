// Fake powershell.exe: records how it was started and prints a recorded reply.
//   VELARIN_FAKE_POWERSHELL_LOG    file that receives each argument followed by a NUL byte; when
//                                  started with -File, then also "read:ok" or "read:<error>"
//                                  (the script opened as PowerShell opens it, sharing reading
//                                  only), "write:refused" or "write:allowed" (another process
//                                  trying to open it for writing) and "content:" with its bytes
//   VELARIN_FAKE_POWERSHELL_REPLY  file whose bytes are printed on standard output
//   VELARIN_FAKE_POWERSHELL_EXIT   exit code (default 0)
//   VELARIN_FAKE_POWERSHELL_HANG   when "1", never ends (once the reply is printed)
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::wstring env(const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
    return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::string read_all(HANDLE file) {
    std::string out;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    return out;
}

void write_all(HANDLE file, const std::string& bytes) {
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// What happens to the script file while "PowerShell" runs it.
std::string inspect_script(const std::wstring& path) {
    std::string log;
    const HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string content;
    if (reader == INVALID_HANDLE_VALUE) {
        log += "read:" + std::to_string(GetLastError()) + '\0';
    } else {
        log += std::string("read:ok") + '\0';
        content = read_all(reader);
        CloseHandle(reader);
    }
    const HANDLE writer =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (writer == INVALID_HANDLE_VALUE) {
        log += std::string("write:refused") + '\0';
    } else {
        log += std::string("write:allowed") + '\0';
        CloseHandle(writer);
    }
    log += "content:" + content + '\0';
    return log;
}

}  // namespace

int wmain() {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr) return 3;

    std::string log;
    std::wstring script;
    for (int i = 1; i < count; ++i) {
        log += utf8(argv[i]) + '\0';
        if (std::wstring(argv[i]) == L"-File" && i + 1 < count) script = argv[i + 1];
    }
    if (!script.empty()) log += inspect_script(script);

    const std::wstring log_path = env(L"VELARIN_FAKE_POWERSHELL_LOG");
    if (!log_path.empty()) {
        const HANDLE file =
            CreateFileW(log_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            write_all(file, log);
            CloseHandle(file);
        }
    }
    const std::wstring reply_path = env(L"VELARIN_FAKE_POWERSHELL_REPLY");
    if (!reply_path.empty()) {
        const HANDLE file = CreateFileW(reply_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            write_all(GetStdHandle(STD_OUTPUT_HANDLE), read_all(file));
            CloseHandle(file);
        }
    }
    if (env(L"VELARIN_FAKE_POWERSHELL_HANG") == L"1") Sleep(INFINITE);
    LocalFree(argv);
    return _wtoi(env(L"VELARIN_FAKE_POWERSHELL_EXIT").c_str());
}

// Drives the fake powershell.exe built beside the Windows tests (fakes/powershell.cpp): what it
// prints and returns, and what it recorded of how it was started.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fake_paths.hpp"

class FakePowerShell {
public:
    // Settings last as long as the object; `folder` receives the reply and the record.
    FakePowerShell(const std::filesystem::path& folder, const std::string& reply, int exit_code = 0, bool hang = false)
        : log_(folder / "log.bin"), reply_(folder / "reply.txt") {
        std::ofstream(reply_, std::ios::binary) << reply;
        SetEnvironmentVariableW(L"VELARIN_FAKE_POWERSHELL_LOG", log_.c_str());
        SetEnvironmentVariableW(L"VELARIN_FAKE_POWERSHELL_REPLY", reply_.c_str());
        SetEnvironmentVariableW(L"VELARIN_FAKE_POWERSHELL_EXIT", std::to_wstring(exit_code).c_str());
        SetEnvironmentVariableW(L"VELARIN_FAKE_POWERSHELL_HANG", hang ? L"1" : L"0");
    }
    ~FakePowerShell() {
        for (const wchar_t* name : {L"VELARIN_FAKE_POWERSHELL_LOG", L"VELARIN_FAKE_POWERSHELL_REPLY",
                                    L"VELARIN_FAKE_POWERSHELL_EXIT", L"VELARIN_FAKE_POWERSHELL_HANG"}) {
            SetEnvironmentVariableW(name, nullptr);
        }
    }
    FakePowerShell(const FakePowerShell&) = delete;
    FakePowerShell& operator=(const FakePowerShell&) = delete;

    static std::string program() { return fake_program("powershell.exe"); }
    bool started() const { return std::filesystem::exists(log_); }

    // The recorded arguments (and, for -File, the script file's state), one entry each.
    std::vector<std::string> log() const {
        std::ifstream in(log_, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\0') {
                parts.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        }
        return parts;
    }

private:
    std::filesystem::path log_;
    std::filesystem::path reply_;
};

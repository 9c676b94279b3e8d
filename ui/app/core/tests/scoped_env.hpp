// Sets or clears one environment variable for the life of a test, restoring it afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "velarin/hal/text.hpp"
#endif

namespace velarin::ui::testing {

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name), saved_(get(name)) {
        set(name_, value);
    }
    ~ScopedEnv() { set(name_, saved_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
#ifdef _WIN32
    static std::optional<std::string> get(const std::string& name) {
        const std::wstring wide = hal::widen(name);
        wchar_t buffer[32768];
        SetLastError(ERROR_SUCCESS);
        const DWORD n = GetEnvironmentVariableW(wide.c_str(), buffer, 32768);
        if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        return hal::narrow(std::wstring_view(buffer, n));
    }
    static void set(const std::string& name, const std::optional<std::string>& value) {
        const std::wstring wide = hal::widen(name);
        if (value) {
            SetEnvironmentVariableW(wide.c_str(), hal::widen(*value).c_str());
        } else {
            SetEnvironmentVariableW(wide.c_str(), nullptr);
        }
    }
#else
    static std::optional<std::string> get(const std::string& name) {
        const char* v = std::getenv(name.c_str());
        if (v == nullptr) return std::nullopt;
        return std::string(v);
    }
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
#endif

    std::string name_;
    std::optional<std::string> saved_;
};

}  // namespace velarin::ui::testing

// Small Win32 helpers of the console program: owned handles and system error descriptions.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

namespace velarin::cli::win {

// Owns a kernel handle (event, pipe, file); closes it once.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.h_, nullptr));
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset(HANDLE h = nullptr) {
        if (h_) CloseHandle(h_);
        h_ = h;
    }

private:
    HANDLE h_ = nullptr;
};

// Owns a Service Control Manager or service handle.
class ScHandle {
public:
    explicit ScHandle(SC_HANDLE h = nullptr) : h_(h) {}
    ScHandle(const ScHandle&) = delete;
    ScHandle& operator=(const ScHandle&) = delete;
    ~ScHandle() { reset(); }

    SC_HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset() {
        if (h_) CloseServiceHandle(h_);
        h_ = nullptr;
    }

private:
    SC_HANDLE h_;
};

// The system's description of an error code without its final full stop, followed by
// "(erreur {code})".
std::string system_error_text(DWORD code);

// Full path of the running executable, or the error code of the failed query.
bool executable_path(std::wstring& path, DWORD& error);

}  // namespace velarin::cli::win

#include "velarin/ui/single_instance.hpp"

#include <windows.h>

#include <thread>

#include "velarin/hal/text.hpp"

namespace velarin::ui {

class InstanceGuard::Impl {
public:
    explicit Impl(HANDLE mutex) : mutex_(mutex) {}
    ~Impl() { CloseHandle(mutex_); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

private:
    HANDLE mutex_;
};

InstanceGuard::InstanceGuard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
InstanceGuard::~InstanceGuard() = default;
InstanceGuard::InstanceGuard(InstanceGuard&&) noexcept = default;
InstanceGuard& InstanceGuard::operator=(InstanceGuard&&) noexcept = default;

int InstanceGuard::request_socket() const { return -1; }
std::optional<std::filesystem::path> InstanceGuard::socket_path() const { return std::nullopt; }
int InstanceGuard::take_show_requests() { return 0; }

InstanceCheck ensure_single_instance(const SingleInstanceOptions& options) {
    const std::wstring name = hal::widen(options.mutex_name);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) return {};  // no guard: start anyway
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        InstanceCheck check;
        check.guard.emplace(std::make_unique<InstanceGuard::Impl>(mutex));
        return check;
    }
    CloseHandle(mutex);
    const std::wstring title = hal::widen(options.window_title);
    for (int attempt = 0; attempt < options.attempts; ++attempt) {
        if (HWND window = FindWindowW(nullptr, title.c_str())) {
            ShowWindow(window, SW_RESTORE);
            ShowWindow(window, SW_SHOW);
            SetForegroundWindow(window);
            break;
        }
        std::this_thread::sleep_for(options.pause);
    }
    return {.proceed = false, .guard = std::nullopt};
}

}  // namespace velarin::ui

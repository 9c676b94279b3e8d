// The single-instance guard of Windows across two processes: the named mutex and the search for
// the window titled "Velarin". Run in a Wine prefix of its own with a window driver (see
// run_desktop_tests.sh), since the other Windows tests run without one.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "velarin/ui/single_instance.hpp"

namespace velarin::ui {
namespace {

std::wstring helper() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return (std::filesystem::path(self).parent_path() / L"velarin-instance-helper.exe").wstring();
}

// Handles the window messages waiting on this thread.
void handle_waiting_messages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Starts the helper and answers its exit code, handling this thread's window messages while it
// runs (the helper's calls on our window wait for them); -1 when it cannot start or hangs. What
// the helper posted before it ended (the activation that its bringing our window forward posts
// to this thread) is handled before the answer, so that the window's state is the one it left.
int run_later_start() {
    std::wstring program = helper();
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return -1;
    }
    CloseHandle(process.hThread);
    const ULONGLONG deadline = GetTickCount64() + 20000;
    DWORD code = static_cast<DWORD>(-1);
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) break;
        const DWORD woke =
            MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.hProcess, &code);
            break;
        }
        handle_waiting_messages();
    }
    handle_waiting_messages();
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

class TopLevelWindow {
public:
    explicit TopLevelWindow(const wchar_t* title) {
        static const ATOM kind = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = DefWindowProcW;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"VelarinTestWindow";
            return RegisterClassW(&description);
        }();
        window_ = CreateWindowExW(0, MAKEINTATOM(kind), title, WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~TopLevelWindow() { DestroyWindow(window_); }
    TopLevelWindow(const TopLevelWindow&) = delete;
    TopLevelWindow& operator=(const TopLevelWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

TEST(SingleInstanceWindows, LaterStartRestoresAndRaisesTheRunningWindow) {
    InstanceCheck first = ensure_single_instance();
    ASSERT_TRUE(first.proceed);
    ASSERT_TRUE(first.guard);

    // The running instance's main window, minimised and then hidden in the notification area,
    // beside the overlay, whose title is its own.
    TopLevelWindow main(L"Velarin");
    TopLevelWindow overlay(L"Velarin · MONITORING");
    ASSERT_NE(main.get(), nullptr);
    ShowWindow(main.get(), SW_SHOWMINIMIZED);
    ShowWindow(main.get(), SW_HIDE);
    ASSERT_FALSE(IsWindowVisible(main.get()));

    EXPECT_EQ(run_later_start(), 0);
    EXPECT_TRUE(IsWindowVisible(main.get()));
    EXPECT_FALSE(IsIconic(main.get())) << "restored, not only shown";
    EXPECT_EQ(GetForegroundWindow(), main.get());
    EXPECT_FALSE(IsWindowVisible(overlay.get())) << "only the window titled exactly Velarin";

    // Once the running instance has let go, the next start runs.
    first.guard.reset();
    EXPECT_EQ(run_later_start(), 4);
}

TEST(SingleInstanceWindows, LaterStartEndsEvenWithoutAWindowToShow) {
    InstanceCheck first = ensure_single_instance();
    ASSERT_TRUE(first.guard);
    EXPECT_EQ(run_later_start(), 0);  // after 40 searches, about 2 s
}

}  // namespace
}  // namespace velarin::ui

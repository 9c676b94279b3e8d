// The end of the session as the program's hidden window receives it: the session's end is never
// held, and its end makes the program shut down before the message is answered.
#include <windows.h>

#include <gtest/gtest.h>

#include "velarin/ui/end_requests.hpp"

namespace velarin::ui {
namespace {

// The program's hidden window on this thread.
HWND end_window() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM out) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (std::wstring(name) != L"Velarin.EndRequests") return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(EndRequestsWindows, TheSessionsEndIsAllowedAndEndsTheProgramOnce) {
    int ends = 0;
    int quits = 0;
    int at_once = 0;
    {
        EndRequests requests({.quit = [&] { ++quits; },
                              .end_now =
                                  [&] {
                                      EXPECT_EQ(at_once, 1) << "the children are ended first";
                                      ++ends;
                                  },
                              .at_once = [&] { ++at_once; }});
        EXPECT_EQ(requests.wake_socket(), -1);
        const HWND window = end_window();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_EQ(GetParent(window), nullptr) << "a top-level window, which the session's end reaches";

        EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        EXPECT_EQ(ends, 0);
        // A session's end that was cancelled changes nothing.
        SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
        EXPECT_EQ(ends, 0);
        EXPECT_FALSE(requests.requested());
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(requests.requested());
        SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);  // one per top-level window
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(at_once, 1);
    }
    EXPECT_EQ(end_window(), nullptr) << "the window goes with it";
    EXPECT_EQ(quits, 0);
}

}  // namespace
}  // namespace velarin::ui

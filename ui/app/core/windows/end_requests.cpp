// The end of the session and the closing of a console, through a hidden top-level window of the
// creating (user-interface) thread and the console control handler.
#include "velarin/ui/end_requests.hpp"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace velarin::ui {
namespace {

constexpr wchar_t kWindowClass[] = L"Velarin.EndRequests";
// Posted by the console control handler: 1 in wParam to end at once, 0 to leave the event loop.
constexpr UINT kConsoleEnd = WM_APP + 17;
// How long the console control handler waits for the end it asked for (the system allows 5 s
// for a console that is closed).
constexpr DWORD kConsoleWaitMs = 4500;

}  // namespace

class EndRequests::Impl {
public:
    explicit Impl(Actions actions) : actions_(std::move(actions)) {
        done_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = &Impl::window_procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = kWindowClass;
        RegisterClassExW(&window_class);  // fails harmlessly when it is registered already
        // A top-level window (never shown): the end of the session is announced to those only.
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this);
        if (window_ != nullptr) {
            current_.store(this);
            SetConsoleCtrlHandler(&Impl::console_handler, TRUE);
        }
    }
    ~Impl() {
        if (window_ != nullptr) {
            SetConsoleCtrlHandler(&Impl::console_handler, FALSE);
            current_.store(nullptr);
            DestroyWindow(window_);
        }
        if (done_ != nullptr) CloseHandle(done_);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    bool requested() const { return requested_.load(); }

    std::optional<std::chrono::steady_clock::time_point> requested_at() const {
        const std::int64_t at = requested_at_.load();
        if (at == 0) return std::nullopt;
        return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at));
    }

private:
    // Marks the request and, the first time, ends at once what the program waits for.
    void note_request() {
        if (requested_.exchange(true)) return;
        requested_at_.store(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
        if (actions_.at_once) actions_.at_once();
    }

    void end_now() {
        note_request();
        if (!ended_) {
            ended_ = true;
            if (actions_.end_now) actions_.end_now();
        }
        if (done_ != nullptr) SetEvent(done_);
    }

    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self != nullptr) {
            switch (message) {
                case WM_QUERYENDSESSION:
                    return TRUE;  // the program never holds the session's end
                case WM_ENDSESSION:
                    if (wparam != FALSE) self->end_now();
                    return 0;
                case kConsoleEnd:
                    if (wparam != 0) {
                        self->end_now();
                    } else {
                        self->note_request();
                        if (self->actions_.quit) self->actions_.quit();
                    }
                    return 0;
                default:
                    break;
            }
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    // On a thread of the system's: hands the request to the window's thread.
    // The window's thread may be busy (start-up waiting for a child): what the program waits for
    // is ended from here first, so that it gets to the request at once.
    static BOOL WINAPI console_handler(DWORD event) {
        Impl* self = current_.load();
        if (self == nullptr) return FALSE;
        switch (event) {
            case CTRL_C_EVENT:
            case CTRL_BREAK_EVENT:
                self->note_request();
                PostMessageW(self->window_, kConsoleEnd, 0, 0);
                return TRUE;
            case CTRL_CLOSE_EVENT:
            case CTRL_LOGOFF_EVENT:
            case CTRL_SHUTDOWN_EVENT:
                self->note_request();
                // The process ends when this returns: wait for the shutdown, a bounded time.
                if (PostMessageW(self->window_, kConsoleEnd, 1, 0) && self->done_ != nullptr) {
                    WaitForSingleObject(self->done_, kConsoleWaitMs);
                }
                return TRUE;
            default:
                return FALSE;
        }
    }

    Actions actions_;
    HWND window_ = nullptr;
    HANDLE done_ = nullptr;
    bool ended_ = false;
    std::atomic<bool> requested_{false};
    std::atomic<std::int64_t> requested_at_{0};  // on the steady clock, in nanoseconds; 0 before
    static inline std::atomic<Impl*> current_{nullptr};
};

EndRequests::EndRequests(Actions actions) : impl_(std::make_unique<Impl>(std::move(actions))) {}
EndRequests::~EndRequests() = default;
int EndRequests::wake_socket() const { return -1; }
std::vector<int> EndRequests::take_requests() { return {}; }
bool EndRequests::requested() const { return impl_->requested(); }
std::optional<std::chrono::steady_clock::time_point> EndRequests::requested_at() const { return impl_->requested_at(); }

}  // namespace velarin::ui

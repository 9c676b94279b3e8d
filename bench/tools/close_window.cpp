// Closes a program's window as its user does with the window manager's close button: the
// WM_DELETE_WINDOW request of the ICCCM to the top-level window named TITLE that is on screen,
// then waits until it is off the screen. The memory bench puts the desktop program in the
// notification area with it. Top-level windows are the root window's children: run it without a
// window manager.
//
// Usage: velarin-bench-close-window TITLE TIMEOUT_MS
// Exits 0 once the window is off the screen, 1 (with a line on standard error) when no such window
// is on screen or it is still there after TIMEOUT_MS.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "x_title.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A window that went away between the listing and the question is no error here.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

bool on_screen(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The first top-level window named `wanted` that is on screen, or None.
Window shown_window(Display* display, const std::string& wanted) {
    Window root_return = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count) == 0) return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        const std::optional<std::string> title = title_of(display, children[i]);
        if (title && *title == wanted && on_screen(display, children[i])) found = children[i];
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT_MS\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    const auto timeout = std::chrono::milliseconds(std::atol(argv[2]));
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    const Window window = shown_window(display, wanted);
    if (window == None) {
        std::fprintf(stderr, "no window named \"%s\" on screen\n", wanted.c_str());
        XCloseDisplay(display);
        return 1;
    }
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &request);
    XFlush(display);

    const Clock::time_point asked = Clock::now();
    bool closed = false;
    while (!(closed = !on_screen(display, window)) && Clock::now() - asked < timeout) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    if (!closed) {
        std::fprintf(stderr, "the window named \"%s\" is still on screen after %lld ms\n", wanted.c_str(),
                     static_cast<long long>(timeout.count()));
        return 1;
    }
    return 0;
}

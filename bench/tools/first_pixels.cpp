// Start to first pixels of a program's window, measured by the X server itself: the milliseconds
// from the moment the program is started to the first drawing that reaches its top-level window
// named TITLE (the X Damage extension reports it), whatever toolkit draws it and however. The
// first-frame bench times the desktop program and its peer with it, so that both are measured the
// same way. Top-level windows are the root window's children: run it without a window manager.
//
// A window's background, which the server paints when it maps a window that has one, does not
// count: the first drawing counted is the first after which the window shows more than one colour.
//
// A program that ends with status 0 before any drawing (a later start that handed its request to
// the running copy) is waited for no more, but its window still is: the running copy's, drawn
// when it shows it. The memory bench times a later start's showing so.
//
// Usage: velarin-bench-first-pixels TITLE TIMEOUT_MS LINGER_MS PROGRAM [ARGUMENT...]
// Prints the milliseconds on standard output and exits 0; exits 1 (with a line on standard error)
// when no such window was drawn within TIMEOUT_MS. The program runs on for LINGER_MS after its
// first pixels (to finish its start-up, say), then is ended (SIGTERM, then SIGKILL after two
// seconds) before the helper exits.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include "x_title.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Whether the window shows more than one colour. The server itself fills a window that has a
// background colour when it maps it: that drawing is the window's background, not yet the
// program's pixels.
bool shows_content(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool other = false;
    for (int y = 0; y < image->height && !other; ++y) {
        for (int x = 0; x < image->width && !other; ++x) other = XGetPixel(image, x, y) != first;
    }
    XDestroyImage(image);
    return other;
}

// A window that went away between the event and the question is no error here.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

void end_program(pid_t pid, bool exited) {
    if (exited) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT_MS LINGER_MS PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    const auto timeout = std::chrono::milliseconds(std::atol(argv[2]));
    const auto linger = std::chrono::milliseconds(std::atol(argv[3]));
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    int damage_event = 0, damage_error = 0;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        std::fprintf(stderr, "the X server has no Damage extension\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point started = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[4], argv + 4);
        std::perror(argv[4]);
        _exit(127);
    }

    // Every new top-level window is watched from its creation, before it can be drawn; the first
    // drawing is kept once its window carries the title.
    std::optional<Clock::duration> drawn;
    bool exited = false;
    const int fd = ConnectionNumber(display);
    while (!drawn) {
        while (XPending(display) > 0 && !drawn) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == damage_event + XDamageNotify) {
                // The moment it is told, before the questions below.
                const Clock::duration at = Clock::now() - started;
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                // Told again at the window's next drawing, should this one not count.
                XDamageSubtract(display, notify.damage, None, None);
                const std::optional<std::string> title = title_of(display, notify.drawable);
                if (title && *title == wanted && shows_content(display, notify.drawable)) drawn = at;
            }
        }
        if (drawn) break;
        const auto left = timeout - (Clock::now() - started);
        if (left <= Clock::duration::zero()) break;
        int status = 0;
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) break;
        }
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1);
    }
    if (!exited && waitpid(pid, nullptr, WNOHANG) == pid) exited = true;
    if (drawn && !exited) std::this_thread::sleep_for(linger);
    end_program(pid, exited);
    XCloseDisplay(display);
    if (!drawn) {
        std::fprintf(stderr, "no drawing in a window named \"%s\" within %lld ms\n", wanted.c_str(),
                     static_cast<long long>(timeout.count()));
        return 1;
    }
    std::printf("%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(*drawn).count()));
    return 0;
}

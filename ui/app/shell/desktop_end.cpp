#include "desktop_end.hpp"

#include "start_times.hpp"

#include <QGuiApplication>

#include <dlfcn.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>

namespace velarin::ui {

namespace {

// The end that has begun, for the exit hook.
std::shared_ptr<ProgramEnd> g_end;

// The toolkit ends the process itself when its display connection breaks (the end closes it
// from another thread): inside that exit, on the window's thread, the end is finished, with
// nothing of it skipped or cut, and the process ends with 0 rather than the toolkit's status.
void finish_end_inside_exit() {
    if (!g_end || !g_end->begun()) return;
    g_end->run(EndForm::Elsewhere);
    g_end->finish(0, EndForm::Elsewhere);
}

// The process ends here: the windows' objects, the toolkit and the program's static objects are
// not taken apart one by one, which the system does at once and which took most of the end's
// time. A thread still blocked in a reading (a stalled counter) then finds nothing destroyed
// under it: no static destructor runs.
[[noreturn]] void end_process(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

// The socket of this application's connection to the X server, or -1 (another platform).
int display_connection_socket() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return -1;
    // The toolkit has the X library loaded already; it is not linked here.
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (xcb == nullptr) return -1;
    using SocketOf = int (*)(xcb_connection_t*);
    const auto socket_of = reinterpret_cast<SocketOf>(::dlsym(xcb, "xcb_get_file_descriptor"));
    const int socket = socket_of != nullptr ? socket_of(x11->connection()) : -1;
    ::dlclose(xcb);
    return socket;
#else
    return -1;
#endif
}

}  // namespace

std::shared_ptr<ProgramEnd> make_desktop_end() {
    g_end = std::make_shared<ProgramEnd>(ProgramEnd::Options{
        .exit = end_process,
        .watchdog = true,
        // Registered as the end begins, after every object the end uses exists: the exit runs
        // it before their destructors.
        .begins = [] { std::atexit(finish_end_inside_exit); },
        .step_done = end_times_step,
    });
    return g_end;
}

void close_display_elsewhere(ProgramEnd& end) {
    const int socket = display_connection_socket();
    if (socket < 0) return;
    // The X server takes the windows away at once.
    end.set_windows_elsewhere([socket] { ::shutdown(socket, SHUT_RDWR); });
}

}  // namespace velarin::ui

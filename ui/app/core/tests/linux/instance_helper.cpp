// A desktop program's start as the single-instance tests need it, in a process of its own:
//   instance_helper hold FOLDER USER   becomes the running instance, prints "running", waits
//                                      (up to 20 s) for a request to show the window, prints
//                                      "shown" and ends with 0; prints "second" and ends with 3
//                                      when another instance runs
//   instance_helper start FOLDER USER  a later start: ends with 0 when it handed over to the
//                                      running instance, 4 when it became the running instance
#include <poll.h>

#include <cstdio>
#include <string_view>

#include "velarin/ui/single_instance.hpp"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string_view mode = argv[1];
    velarin::ui::SingleInstanceOptions options;
    options.folder = argv[2];
    options.user = argv[3];
    velarin::ui::InstanceCheck check = velarin::ui::ensure_single_instance(options);
    if (mode == "start") return check.proceed ? 4 : 0;
    if (!check.proceed || !check.guard) {
        std::puts("second");
        return 3;
    }
    std::puts("running");
    std::fflush(stdout);
    pollfd request{check.guard->request_socket(), POLLIN, 0};
    while (::poll(&request, 1, 20000) > 0) {
        if (check.guard->take_show_requests() > 0) {
            std::puts("shown");
            return 0;
        }
    }
    return 5;
}

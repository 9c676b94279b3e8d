#include <pthread.h>

#include <string>

#include "velarin/ui/monitor/worker.hpp"

namespace velarin::ui {

void name_this_thread(std::string_view name) {
    const std::string kept(name.substr(0, 15));  // the kernel keeps 15 bytes
    pthread_setname_np(pthread_self(), kept.c_str());
}

}  // namespace velarin::ui

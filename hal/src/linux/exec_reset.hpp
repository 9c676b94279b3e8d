// What a started program gets of its starter's signals: default handling and no blocked signal,
// whatever the starter had set. Called in the child, before exec: system calls only.
#pragma once

#include <signal.h>

namespace velarin::hal {

inline void reset_signals_for_exec() {
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) ::sigaction(signal_number, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace velarin::hal

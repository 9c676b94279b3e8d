// The guard: the process the program starts as its keeper, the child subreaper above the keeper it
// forks, which does the keeping (keeper_protocol.hpp). It only watches that keeper: a keeper that
// something stops is woken at once, and a keeper that ends otherwise than by its own end (killed
// from outside: the out-of-memory killer, a user's kill) leaves what it held below the guard, which
// ends it (the runs in progress included), but what runs let go, and leaves. A keeper that ended
// itself has ended all of that already: the guard leaves at once, and what runs let go goes above,
// as a daemon does. SIGTERM, SIGINT and SIGHUP are passed on to the keeper, whose end they are. The
// keeper ends when the guard does (PR_SET_PDEATHSIG), ending what it holds.
#pragma once

#include <sys/types.h>

namespace velarin::keeper {

// In the guard, once it has forked `keeper`: `signals` as watch_signals() gave them, `spared` the
// socket on which run keepers send what they let go (hal::keeper::SparedMessage).
[[noreturn]] void guard(pid_t keeper, int signals, int spared);

}  // namespace velarin::keeper

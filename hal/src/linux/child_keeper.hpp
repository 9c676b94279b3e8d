// The keeper of a run's child (Linux): a process forked from this one for each run, which starts
// the child and is the child subreaper of everything the child starts. Whatever the child starts
// stays below the keeper, whichever session or process group it puts itself in: when its parent
// ends it is re-parented to the keeper, not to init, so the keeper can end all of it, as a job
// object does on Windows. The program is never a subreaper itself: nothing is re-parented to it,
// and no exit status of a child that anything else waits for is taken.
//
// The keeper and the program talk over a socket of whole messages. The keeper reports the child's
// start (KeeperReport::Started, or StartFailed with the error) and, once the child has ended, how
// it ended (Exited), with whether something the child started still runs below the keeper. It
// reaps whatever ends below it and ends itself as soon as nothing is left there. It ends
// everything below it, then itself, when told kKeeperEnd, when its socket closes (the program gave
// it up or is gone, even killed) or on SIGTERM, SIGINT or SIGHUP; the child's end is reported once
// everything is ended. Told kKeeperLetGo it ends at once, leaving what runs below it to be
// re-parented above (to init, as a daemon is).
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

#include <cstdint>

namespace velarin::hal {

struct KeeperReport {
    enum Kind : std::int32_t { Started, StartFailed, Exited };
    std::int32_t kind = Started;
    std::int32_t error = 0;   // StartFailed: the errno of the start
    std::int32_t code = 0;    // Exited: siginfo_t::si_code (CLD_EXITED, CLD_KILLED …)
    std::int32_t status = 0;  // Exited: siginfo_t::si_status (the exit status or the signal)
    std::int32_t left = 0;    // Exited: something the child started still runs below the keeper
};

inline constexpr char kKeeperEnd = 'E';
inline constexpr char kKeeperLetGo = 'L';

// What the keeper starts. Everything is prepared in this process: the keeper, forked from a
// process with threads, makes only async-signal-safe calls.
struct KeeperStart {
    const char* program;
    bool search_path;  // posix_spawnp rather than posix_spawn
    char* const* argv;
    const posix_spawn_file_actions_t* actions;  // the child's standard streams, from descriptors below
    const posix_spawnattr_t* attributes;
    int streams[3];  // the descriptors the actions use (-1: none); the keeper keeps only these
    int socket;      // the keeper's end (AF_UNIX, SOCK_SEQPACKET)
};

// Forks the keeper, which starts the child. In this process: the keeper's number, or -1 with
// errno set when the fork failed.
pid_t start_keeper(const KeeperStart& start);

}  // namespace velarin::hal

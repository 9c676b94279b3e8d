// What the program and its keepers (Linux) say to each other.
//
// The program has one keeper, the program `velarin-keeper` found beside its own executable and
// started once, at its first run of a child (posix_spawn: nothing of the caller's memory is
// copied, whatever it holds). The process started is the keeper's guard: a child subreaper that
// forks the keeper and only watches it, so that a keeper killed from outside (the out-of-memory
// killer, a user's kill) leaves what it held, and the runs in progress, to the guard, which ends
// them and leaves; the program starts a new keeper at its next run. The keeper ends with its guard
// (PR_SET_PDEATHSIG). The keeper is the child subreaper of everything below it. For each
// run it forks a run keeper, itself a child subreaper, which starts the run's child in a process
// group of its own: whatever the child starts stays below that run keeper, whichever session or
// process group it puts itself in, so the run keeper can end all of it, as a job object does on
// Windows. When a run is over while something its child started still runs, the run keeper
// leaves: what it kept is re-parented to the program's keeper, which holds it until it ends by
// itself or the program ends it. A run keeper that a child kills or stops loses nothing either:
// what it kept goes to the program's keeper, and the program ends the child's process group
// itself. The program is never a subreaper: nothing is re-parented to it.
//
// The program's keeper talks to the program over a socket of whole messages (its descriptor
// kKeeperSocket), each run keeper over a socket of its run. Its end (the socket closed, even by
// the program's crash, or SIGTERM, SIGINT, SIGHUP, to it or its guard) ends everything below it,
// the run keepers included, except what a run let go, then itself, then its guard. What a run let
// go is known to the guard too, which never ends it either.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velarin::hal::keeper {

// The program keeper's socket to the program, in the keeper.
inline constexpr int kKeeperSocket = 3;

// The program to its keeper.
inline constexpr char kStartRun = 'S';  // with the descriptors of RunDescriptor
inline constexpr char kEndHeld = 'E';   // end what runs left running (not what they let go)

// The descriptors of a run, passed with kStartRun in this order.
enum RunDescriptor : std::uint8_t {
    kRunSocket,   // the run keeper's end of the run's socket
    kRunRequest,  // the request (encode_request), in a memory file
    kRunInput,    // the child's standard input, output and error
    kRunOutput,
    kRunError,
    kRunFolder,      // the program's working folder, where the child starts
    kRunDescriptors  // how many
};

// The program to a run keeper.
inline constexpr char kEnd = 'E';       // end everything below it, report the child's end, leave
inline constexpr char kHandOver = 'H';  // leave: what runs below it goes to the program's keeper
inline constexpr char kLetGo = 'L';     // the same, and the program's keeper never ends it

// A run keeper and its child to the program. The child itself reports Started, before its program
// starts (so that a program that stops or kills its run keeper at once is known to the program all
// the same), with two descriptors: the run keeper's pidfd, then its own. StartFailed comes when
// the child could not be forked, or its program could not be started (then after Started; what
// the run keeper reports of that child afterwards is of no account). Exited comes once the child
// has ended and, when the program ordered the end, once everything below the run keeper has ended.
struct RunReport {
    enum Kind : std::int32_t { Started, StartFailed, Exited };
    std::int32_t kind = Started;
    std::int32_t error = 0;   // StartFailed: the errno of the start
    std::int32_t child = 0;   // Started: the child's process number (its process group's too)
    std::int32_t code = 0;    // Exited: siginfo_t::si_code (CLD_EXITED, CLD_KILLED …)
    std::int32_t status = 0;  // Exited: siginfo_t::si_status (the exit status or the signal)
    std::int32_t left = 0;    // Exited: something the child started still runs below the run keeper
};

// A run keeper to the program's keeper, as it lets go: the process numbers of what it let go (its
// children then), each an std::int32_t, in messages of at most kLetGoPerMessage.
inline constexpr std::size_t kLetGoPerMessage = 256;

// The same to the keeper's guard: the numbers, each with its pidfd (in the same order), in messages
// of at most kSparedPerMessage.
inline constexpr std::size_t kSparedPerMessage = kRunDescriptors;

// What to start: the program (a path, or, without a folder, a name found along the PATH of
// `environment`), its arguments (after the program's name, which is its first) and environment.
struct RunRequest {
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

// Layout: two 32-bit counts (arguments, environment entries), then the program, the arguments and
// the entries, each ended by a NUL. None holds a NUL.
std::string encode_request(std::string_view program, std::span<const std::string> arguments,
                           const char* const* environment);
std::optional<RunRequest> decode_request(std::string_view bytes);

// One message and the descriptors that come with it (SCM_RIGHTS); the sender keeps its own. False
// when it could not be sent whole. Never raises SIGPIPE.
bool send_message(int socket, const void* data, std::size_t size, std::span<const int> descriptors = {},
                  bool wait = true);
// One message into `data`, and up to descriptors.size() descriptors that came with it (each
// close-on-exec; -1 where fewer came): its size, 0 at the end of the socket, -1 with errno set.
// The descriptors of a message of another size than expected are the caller's to close.
ssize_t receive_message(int socket, void* data, std::size_t size, std::span<int> descriptors, bool wait = true);

}  // namespace velarin::hal::keeper

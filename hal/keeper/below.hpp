// What both keepers do with what runs below them: list it, end it, reap it, and watch the signals
// that end them.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <vector>

namespace velarin::keeper {

// This keeper's children (those it started and those re-parented to it); none when /proc cannot
// be read.
std::optional<std::vector<pid_t>> children();

// Closes every descriptor but `kept` (those below 0 are ignored).
void close_all_but(std::vector<int> kept);

// Blocks every signal and returns a descriptor that reads SIGCHLD, SIGTERM, SIGINT and SIGHUP, or
// -1. Children become zombies for the keeper to learn how they ended, whatever it inherited.
int watch_signals();
// Reads what came on `signals`: whether one that ends the keeper did (SIGCHLD only wakes it).
bool signalled_to_end(int signals);

// Reaps what has ended below the keeper, telling `reaped` of each; false once nothing is left
// there.
bool reap_ended(const std::function<void(const siginfo_t&)>& reaped);

// Ends what runs below the keeper, but what `spared` keeps: kills it, reaps it (which re-parents
// its own children to the keeper) and starts again, until nothing but the spared is left. What
// cannot be killed (another user's) is left alone. Without /proc, only `fallback_group` (when
// above 0) is ended.
void end_below(const std::function<bool(pid_t)>& spared, const std::function<void(const siginfo_t&)>& reaped,
               pid_t fallback_group = 0);

}  // namespace velarin::keeper

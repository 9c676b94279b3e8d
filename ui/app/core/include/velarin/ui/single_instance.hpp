// One running desktop program per signed-in user. The first start becomes the running instance;
// a later start brings the running instance's main window to the front and ends.
//
// Windows: the named mutex "Local\Velarin.SingleInstance" marks the running instance; a later
// start looks for the top-level window titled "Velarin" (up to 40 times, 50 ms apart), restores
// it, shows it and brings it to the foreground. The running instance creates its native main
// window at start, also when it starts hidden, so that it can be found.
//
// Linux: a lock file held by the running instance, and a local socket beside it on which a later
// start asks it to show its window. Both live in the user's runtime folder ($XDG_RUNTIME_DIR, else
// a folder of this user's own under /tmp) and are named after the user. Only requests from the
// same user are honoured.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace velarin::ui {

struct SingleInstanceOptions {
    // Windows.
    std::string mutex_name = "Local\\Velarin.SingleInstance";
    std::string window_title = "Velarin";
    // Linux: the folder of the lock file and the socket (the user's runtime folder when absent)
    // and the user name in their names (the signed-in user's when empty).
    std::optional<std::filesystem::path> folder;
    std::string user;
    // Both: how long a later start looks for the running instance.
    int attempts = 40;
    std::chrono::milliseconds pause{50};
    // Linux: how long the running instance waits for the words of a request that has connected,
    // each connection on its own, without ever waiting on the user-interface thread.
    std::chrono::milliseconds request_limit{500};
};

// The running instance's hold on the guard, released when it goes.
class InstanceGuard {
public:
    class Impl;
    explicit InstanceGuard(std::unique_ptr<Impl> impl);
    ~InstanceGuard();
    InstanceGuard(InstanceGuard&&) noexcept;
    InstanceGuard& operator=(InstanceGuard&&) noexcept;

    // Linux: a descriptor that is readable when take_show_requests() has work: a later start
    // has connected, a connection's words have come, or a connection's limit is reached; -1 on
    // Windows, where a later start finds the window itself.
    int request_socket() const;
    // Takes what has come without ever waiting: answers how many connections were found to be
    // requests of this user to show the main window. A connection whose words have not all come
    // is kept for a later call, up to half a second from its arrival and 16 at a time (the
    // oldest is dropped first); other connections are closed and ignored.
    int take_show_requests();
    // Linux: the socket's path, for an end that cannot take the guard apart (its window's thread
    // stuck): removing the file is what the release does for a later start (the lock goes with the
    // process). Nothing on Windows, where the mutex goes with the process.
    std::optional<std::filesystem::path> socket_path() const;

private:
    std::unique_ptr<Impl> impl_;
};

struct InstanceCheck {
    bool proceed = true;                 // false: another instance runs and was asked to show itself
    std::optional<InstanceGuard> guard;  // the hold of the running instance; absent when none could be taken
};

// The first step of start-up. When another instance runs, asks it to show its main window
// (whether or not that succeeds) and answers proceed = false. When the guard cannot be set up
// (the mutex or the lock file cannot be created), answers proceed = true without a guard: the
// program runs unguarded and a later start is not prevented.
InstanceCheck ensure_single_instance(const SingleInstanceOptions& options = {});

}  // namespace velarin::ui

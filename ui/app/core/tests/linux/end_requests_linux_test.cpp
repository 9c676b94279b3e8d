// The signals that end the program, caught and handed to the event loop; SIGPIPE ignored.
#include "velarin/ui/end_requests.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velarin::ui {
namespace {

bool readable(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 10000) == 1;
}

TEST(EndRequestsLinux, EndSignalsWakeTheEventLoopWhichAsksToQuitOnce) {
    int quits = 0;
    {
        EndRequests requests({.quit = [&] { ++quits; }, .end_now = {}});
        ASSERT_GE(requests.wake_socket(), 0);
        EXPECT_TRUE(requests.take_requests().empty()) << "nothing came yet";
        EXPECT_EQ(quits, 0);
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
            ASSERT_EQ(::raise(number), 0);  // the program goes on
            ASSERT_TRUE(readable(requests.wake_socket()));
            EXPECT_EQ(requests.take_requests(), std::vector<int>{number});
        }
        EXPECT_EQ(quits, 3);
        // Two at once ask once.
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        EXPECT_EQ(requests.take_requests(), (std::vector<int>{SIGTERM, SIGTERM}));
        EXPECT_EQ(quits, 4);

        // A write to a pipe nobody reads fails instead of ending the program.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::close(fds[0]);
        errno = 0;
        EXPECT_EQ(::write(fds[1], "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
        ::close(fds[1]);
    }
    // Once it is gone the program is about to end: a request is still caught, and ends nothing
    // by itself (the program goes on to its normal end).
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_NE(now.sa_handler, SIG_DFL);
    ASSERT_EQ(::raise(SIGTERM), 0);
    EXPECT_EQ(quits, 4);
}

// The first request is acted on at once on a thread of its own (named), while the event loop's
// thread is busy elsewhere (it has not taken the request); later ones are the event loop's alone.
// Its moment is kept (the end is timed from it).
TEST(EndRequestsLinux, TheFirstRequestIsActedOnAtOnceOffTheEventLoop) {
    std::mutex mutex;
    std::condition_variable acted;
    int calls = 0;
    std::thread::id thread;
    char name[16] = {};
    EndRequests requests({.quit = {}, .end_now = {}, .at_once = [&] {
                              std::lock_guard lock(mutex);
                              ++calls;
                              thread = std::this_thread::get_id();
                              ::prctl(PR_GET_NAME, name);
                              acted.notify_all();
                          }});
    EXPECT_FALSE(requests.requested());
    EXPECT_FALSE(requests.requested_at());
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(::raise(SIGTERM), 0);
    const auto after = std::chrono::steady_clock::now();
    // Marked by the handler itself, before any thread has woken to it.
    EXPECT_TRUE(requests.requested());
    const auto moment = requests.requested_at();
    ASSERT_TRUE(moment);
    EXPECT_GE(*moment, before);
    EXPECT_LE(*moment, after);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(acted.wait_for(lock, std::chrono::seconds(10), [&] { return calls > 0; }));
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_STREQ(name, "velarin-signaux");
    }
    EXPECT_TRUE(requests.requested());
    EXPECT_EQ(requests.take_requests(), std::vector<int>{SIGTERM}) << "still there for the event loop";
    ::raise(SIGINT);
    EXPECT_EQ(requests.take_requests(), std::vector<int>{SIGINT});
    EXPECT_EQ(requests.requested_at(), moment) << "the first request's moment";
    std::lock_guard lock(mutex);
    EXPECT_EQ(calls, 1);
}

TEST(EndRequestsLinux, ASignalTheProgramWasStartedToIgnoreStaysIgnored) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &previous), 0);  // as nohup starts a program
    {
        int quits = 0;
        EndRequests requests({.quit = [&] { ++quits; }, .end_now = {}});
        ::raise(SIGHUP);
        EXPECT_TRUE(requests.take_requests().empty());
        EXPECT_EQ(quits, 0);
    }
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ::sigaction(SIGHUP, &previous, nullptr);
}

}  // namespace
}  // namespace velarin::ui

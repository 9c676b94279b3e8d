// The signals that end the program, caught and handed to the event loop; SIGPIPE ignored.
#include "velarin/ui/end_requests.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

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
    // Once it is gone the signals have their earlier handling again.
    struct sigaction now {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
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

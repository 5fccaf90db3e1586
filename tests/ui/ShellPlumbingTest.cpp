/*
 * Tests for two pieces of process plumbing on POSIX systems. SingleInstance claims a Unix socket
 * path so that only one instance runs, and tells the first instance of each later launch.
 * TerminationSignal turns SIGTERM, SIGINT and SIGHUP into a callback run on the event loop, and
 * puts the default handlers back when it is destroyed. Each socket test works in its own temporary
 * folder. The last test spawns a separate child program and checks how it ends after a SIGTERM.
 */
#include "App/SingleInstance.h"
#include "App/TerminationSignal.h"
#include "support/ChildProcesses.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QFile>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here so posix_spawn can pass this process's environment to the child.
extern char** environ;

using namespace vantory;

namespace {

// Every instance in a test is given the same socket path inside that test's own folder.
QString socketIn(const test::TempDir& dir)
{
    return QString::fromStdString((dir / "vantory.socket").string());
}

// What an instance that crashed leaves behind: a socket file that nobody listens on.
void leaveDeadSocket(const QString& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must be strictly shorter than sun_path, so the zeroed address still ends with a NUL
    // after the copy.
    ASSERT_LT(std::size_t(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), name.size());
    // Binding creates the socket file, and closing without ever listening leaves the file with
    // nothing behind it.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    close(fd);
}

using SignalHandler = void (*)(int);

SignalHandler currentHandler(int signal)
{
    struct sigaction current { };
    // A null new action makes sigaction only read the current handler, without changing it.
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

} // namespace

TEST(SingleInstance, SecondClaimFailsWhileTheFirstLives)
{
    test::TempDir dir;
    auto first = std::make_unique<SingleInstance>(socketIn(dir));
    ASSERT_TRUE(first->claim());
    EXPECT_FALSE(SingleInstance(socketIn(dir)).claim());
    // A second failed claim shows that the first failure did not take over the path.
    EXPECT_FALSE(SingleInstance(socketIn(dir)).claim()); // a failed claim does not take the place over

    // Destroying the first instance frees the path for a new claim.
    first.reset();
    EXPECT_TRUE(SingleInstance(socketIn(dir)).claim());
}

TEST(SingleInstance, TheFirstInstanceHearsOfEachLaterLaunch)
{
    test::TempDir dir;
    SingleInstance first(socketIn(dir));
    ASSERT_TRUE(first.claim());
    int launches = 0;
    // Each later launch reaches the first instance through the event loop, so the count is polled
    // with spinUntil.
    QObject::connect(&first, &SingleInstance::launchedAgain, [&] { ++launches; });
    EXPECT_FALSE(SingleInstance(socketIn(dir)).claim());
    EXPECT_TRUE(test::spinUntil([&] { return launches == 1; }, 5000));
    EXPECT_FALSE(SingleInstance(socketIn(dir)).claim());
    EXPECT_TRUE(test::spinUntil([&] { return launches == 2; }, 5000));
}

TEST(SingleInstance, WhatACrashedInstanceLeftDoesNotBlockAClaim)
{
    {
        test::TempDir dir;
        dir.write("vantory.socket", "not a socket");
        SingleInstance instance(socketIn(dir));
        // A plain file at the socket path does not stop the claim, and the new instance then holds
        // the path against others.
        EXPECT_TRUE(instance.claim()) << "over a plain file";
        EXPECT_FALSE(SingleInstance(socketIn(dir)).claim());
    }
    {
        test::TempDir dir;
        leaveDeadSocket(socketIn(dir));
        ASSERT_TRUE(QFile::exists(socketIn(dir)));
        SingleInstance instance(socketIn(dir));
        EXPECT_TRUE(instance.claim()) << "over a dead socket";
        EXPECT_FALSE(SingleInstance(socketIn(dir)).claim());
    }
}

TEST(TerminationSignal, SignalIsAnsweredOnTheEventLoopAndTheDefaultComesBack)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        {
            int calls = 0;
            // The deadline outlives the object once a signal came: here it must never fall.
            TerminationSignal termination([&] { ++calls; }, std::chrono::hours(24));
            // Raising a signal whose handler is still the default would end this test process.
            ASSERT_NE(currentHandler(signal), SIG_DFL) << signal;

            raise(signal);
            // Right after raise the callback has not run, because it runs on the event loop and
            // not inside the handler.
            EXPECT_EQ(calls, 0) << "not from inside the signal handler";
            EXPECT_TRUE(test::spinUntil([&] { return calls > 0; })) << signal;
            EXPECT_EQ(calls, 1);
        }
        // All three handlers are back to the default after each round, not only the handler for
        // the signal just raised.
        EXPECT_EQ(currentHandler(SIGTERM), SIG_DFL);
        EXPECT_EQ(currentHandler(SIGINT), SIG_DFL);
        EXPECT_EQ(currentHandler(SIGHUP), SIG_DFL);
    }
}

TEST(TerminationSignal, TheProcessEndsSoonAfterASignalWhateverItsMainThreadDoes)
{
    struct Case {
        const char* how; // see TerminationChild.cpp
        bool orderlyQuit;
        bool endedBySignal;
    };
    // Each case gives a mode for the child program, then whether its quit file should appear, then
    // whether a signal should end it.
    const std::vector<Case> cases = {
        {"blocked", false, true},
        {"loop", true, false},
        {"hangsAfter", true, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.how);
        test::TempDir dir;
        const auto pipe = dir / "pipe";
        // The named pipe is created before the child starts, since its path is one of the child's
        // arguments.
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        const std::string arguments[] = {TERMINATION_CHILD, testCase.how, "1000", (dir / "ready").string(), pipe.string(),
                                         (dir / "quit").string()};
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, TERMINATION_CHILD, nullptr, nullptr, argv.data(), environ), 0);
        // The child writes its pid to the ready file, so the signal is sent only once the child is
        // running.
        ASSERT_EQ(test::pidWrittenTo(dir / "ready"), child);

        ASSERT_EQ(kill(child, SIGTERM), 0);
        int status = 0;
        // Reaps the child without blocking, and gives up if it has not ended by the deadline.
        const bool ended = test::spinUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 15000);
        if (!ended) {
            // A child that outlived the deadline is killed and reaped, so no process is left
            // behind.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }

        ASSERT_TRUE(ended) << "still running long after the signal";
        // The quit file exists only when the child ran its orderly quit.
        EXPECT_EQ(std::filesystem::exists(dir / "quit"), testCase.orderlyQuit);
        EXPECT_EQ(WIFSIGNALED(status), testCase.endedBySignal);
        // An end by signal must be SIGTERM, and a normal exit must return status 0.
        if (WIFSIGNALED(status))
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
        else
            EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

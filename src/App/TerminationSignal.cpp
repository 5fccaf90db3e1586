#include "App/TerminationSignal.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace vantory {

namespace {

// Read by the event loop.
int loopPipe[2] = {-1, -1};
// Read by the deadline thread.
int deadlinePipe[2] = {-1, -1};
// Set by the handler before it writes, so the destructor knows a deadline is running.
volatile sig_atomic_t signalReceived = 0;

// A hang-up comes at logout: it ends the program the same orderly way.
constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Tells the deadline thread that no signal came and it can end.
constexpr char noSignal = 0;

void closeBoth(int (&ends)[2])
{
    for (int& end : ends) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

// Ends the process as `signal` would have without a handler; a plain exit with the
// shell's status for it should that not happen.
[[noreturn]] void endBy(int signal)
{
    struct sigaction defaultAction { };
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// Runs on its own thread and touches nothing but its pipe end, so it may outlive its owner.
void awaitDeadline(int readEnd, std::chrono::milliseconds grace)
{
    char received = noSignal;
    ssize_t count = 0;
    do
        count = read(readEnd, &received, 1);
    while (count < 0 && errno == EINTR);
    if (count != 1 || received == noSignal)
        return;
    std::this_thread::sleep_for(grace);
    endBy(received);
}

} // namespace

TerminationSignal::TerminationSignal(std::function<void()> onTerminate, std::chrono::milliseconds grace, QObject* parent)
    : QObject(parent),
      onTerminate_(std::move(onTerminate))
{
    signalReceived = 0;
    if (pipe2(loopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    if (pipe2(deadlinePipe, O_CLOEXEC) != 0 || fcntl(deadlinePipe[1], F_SETFL, O_NONBLOCK) != 0) {
        closeBoth(loopPipe);
        closeBoth(deadlinePipe);
        return;
    }
    notifier_ = new QSocketNotifier(loopPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char drained[16];
        while (read(loopPipe[0], drained, sizeof drained) > 0) { }
        onTerminate_();
    });
    deadline_ = std::thread(awaitDeadline, deadlinePipe[0], grace);
    struct sigaction action { };
    action.sa_handler = &TerminationSignal::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int handled : handledSignals)
        sigaction(handled, &action, nullptr);
}

TerminationSignal::~TerminationSignal()
{
    for (const int handled : handledSignals)
        signal(handled, SIG_DFL);
    if (deadline_.joinable()) {
        if (signalReceived) {
            // The process is on its way out: the deadline keeps watching over the rest, and
            // its pipe stays open for it.
            deadline_.detach();
            deadlinePipe[0] = deadlinePipe[1] = -1;
        } else {
            const char stop = noSignal;
            [[maybe_unused]] auto written = write(deadlinePipe[1], &stop, 1);
            deadline_.join();
        }
    }
    closeBoth(deadlinePipe);
    closeBoth(loopPipe);
}

void TerminationSignal::handle(int signal)
{
    const int savedErrno = errno;
    signalReceived = 1;
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] auto toDeadline = write(deadlinePipe[1], &byte, 1);
    [[maybe_unused]] auto toLoop = write(loopPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace vantory

// A program the shell tests start and signal, to see how TerminationSignal ends a process.
//   vantory_termination_child <how> <grace ms> <ready file> <pipe> <quit file>
// It writes its pid into <ready file> once the signals are handled, then, by <how>:
//   blocked     waits on <pipe> on the main thread, where the event loop never runs
//   loop        runs the event loop; the signal's quit writes <quit file> and returns 0
//   hangsAfter  as loop, but after the loop has ended waits on <pipe> for good
#include "App/TerminationSignal.h"

#include <QCoreApplication>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void waitOnPipe(const char* pipe)
{
    // No one ever writes to it: open waits for a writer for good.
    ::open(pipe, O_RDONLY);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    QCoreApplication application(argc, argv);
    const std::string how = argv[1];
    const std::chrono::milliseconds grace(std::stoi(argv[2]));
    const char* quitFile = argv[5];
    {
        vantory::TerminationSignal termination(
            [&] {
                std::ofstream(quitFile) << "quit";
                QCoreApplication::quit();
            },
            grace);
        std::ofstream(argv[3]) << getpid();
        if (how == "blocked")
            waitOnPipe(argv[4]);
        QCoreApplication::exec();
    }
    if (how == "hangsAfter")
        waitOnPipe(argv[4]);
    return 0;
}

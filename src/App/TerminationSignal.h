#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <thread>

class QSocketNotifier;

namespace vantory {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the event loop's thread, and makes sure
// the process then ends within a bound whatever that thread is doing. The handler only
// writes a byte to two pipes: the event loop reads one and calls `onTerminate` for the
// orderly quit; a thread of this object's reads the other and, `grace` later, ends the
// process by the signal's default action if it is still there. That watch goes on after
// this object is gone, so nothing later in the shutdown can hang the process either;
// without a signal, destroying the object ends it.
class TerminationSignal final : public QObject {
    Q_OBJECT

public:
    // Enough for an orderly quit that waits up to 2 s for the answer to a telemetry post
    // and then saves its cache, while the process still ends within 3 s.
    static constexpr std::chrono::milliseconds defaultGrace{2750};

    explicit TerminationSignal(std::function<void()> onTerminate, std::chrono::milliseconds grace = defaultGrace,
                               QObject* parent = nullptr);
    ~TerminationSignal() override;

private:
    static void handle(int signal);

    std::function<void()> onTerminate_;
    QSocketNotifier* notifier_ = nullptr;
    std::thread deadline_;
};

} // namespace vantory

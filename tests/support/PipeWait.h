#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace vantory::test {

// While it lives, nothing may wait on a pipe at `path` for long: should something still
// be there after 10 s, the test fails, and the pipe gets a reader and now and then a
// writer, so that whatever waits on it goes on and the test ends instead of hanging.
class PipeWatch {
public:
    explicit PipeWatch(std::filesystem::path path)
        : path_(std::move(path)),
          watcher_([this] { watch(); })
    {
    }
    ~PipeWatch()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        doneChanged_.notify_all();
        watcher_.join();
        EXPECT_FALSE(waited_) << "something waited on the pipe at " << path_;
    }
    PipeWatch(const PipeWatch&) = delete;
    PipeWatch& operator=(const PipeWatch&) = delete;

private:
    void watch()
    {
        std::unique_lock lock(mutex_);
        if (doneChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; }))
            return;
        waited_ = true;
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        while (!doneChanged_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
            if (const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
                close(writer);
            char drained[4096];
            while (reader >= 0 && ::read(reader, drained, sizeof drained) > 0) { }
        }
        if (reader >= 0)
            close(reader);
    }

    const std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    bool waited_ = false;
    std::thread watcher_;
};

} // namespace vantory::test

#pragma once

#include <cstddef>
#include <functional>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace tarvik {

// A thread with a stack of a chosen size: std::thread takes the platform's
// default, which is 1 MB on Windows and 512 KB on macOS, too little for
// deeply recursive Tarvik programs.
class NativeThread {
public:
    NativeThread() = default;
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;
    ~NativeThread(); // joins

    // False when the system could not start the thread.
    bool start(std::function<void()> body, std::size_t stackSize);
    void join();

private:
    static void run(NativeThread* self);

    std::function<void()> body_;
    bool started_ = false;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    pthread_t handle_{};
#endif
};

// Runs `work` on a new thread with a native stack of `stackSize` bytes and
// waits for it, so how deep the toolchain may recurse does not depend on the
// caller's stack (`ulimit -s`, Windows' 1 MB). An exception thrown by `work`
// is thrown again here. Returns false, without running `work`, when no such
// thread can be started.
bool runWithStackSize(std::size_t stackSize, const std::function<void()>& work);

} // namespace tarvik

/*
 * Runs a function on a thread with a requested stack size, through _beginthreadex on Windows and
 * pthreads elsewhere. The new thread reads body_ through the object's address, so the object must
 * stay alive until join, which the destructor calls. runWithStackSize carries an exception from
 * that thread back to its caller.
 */
#include "lang/native_thread.h"

#include <exception>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <process.h>
#include <windows.h>
#endif

namespace tarvik {

NativeThread::~NativeThread()
{
    join();
}

void NativeThread::run(NativeThread* self)
{
    self->body_();
}

bool NativeThread::start(std::function<void()> body, std::size_t stackSize)
{
    body_ = std::move(body);
#ifdef _WIN32
    const auto entry = [](void* self) -> unsigned {
        run(static_cast<NativeThread*>(self));
        return 0;
    };
    // Without the reservation flag, stackSize would set only the initially committed stack.
    const auto handle = _beginthreadex(nullptr, static_cast<unsigned>(stackSize), entry, this,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0)
        return false;
    handle_ = reinterpret_cast<void*>(handle);
#else
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    const auto entry = [](void* self) -> void* {
        run(static_cast<NativeThread*>(self));
        return nullptr;
    };
    const bool failed = pthread_attr_setstacksize(&attributes, stackSize) != 0
        || pthread_create(&handle_, &attributes, entry, this) != 0;
    pthread_attr_destroy(&attributes);
    if (failed)
        return false;
#endif
    started_ = true;
    return true;
}

void NativeThread::join()
{
    if (!started_)
        return;
    // Cleared first, so a second join, such as the destructor's, returns at once.
    started_ = false;
#ifdef _WIN32
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
#else
    pthread_join(handle_, nullptr);
#endif
}

bool runWithStackSize(std::size_t stackSize, const std::function<void()>& work)
{
    std::exception_ptr error;
    NativeThread thread;
    const bool started = thread.start(
        [&work, &error] {
            // An exception leaving the thread's entry function would end the process, so it is
            // kept for the caller.
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        },
        stackSize);
    if (!started)
        return false;
    // error may be read only after the join.
    thread.join();
    if (error)
        std::rethrow_exception(error);
    return true;
}

} // namespace tarvik

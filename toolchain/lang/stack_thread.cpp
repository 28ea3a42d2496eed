/*
 * Runs a callable on a new thread of a chosen stack size and carries its exception back to the
 * caller. runWithStackSize() puts a Job on its own stack, and runThread(), in a Windows or a
 * pthread form, passes it to threadMain() and waits. That wait keeps the Job and the work it
 * refers to alive while the thread uses them.
 */
#include "lang/stack_thread.h"

#include <exception>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace tarvik {

namespace {

struct Job {
    const std::function<void()>& work;
    std::exception_ptr error;
};

void runJob(Job& job)
{
    // An exception leaving a thread's entry function would end the process, so it is stored for
    // the caller to rethrow.
    try {
        job.work();
    } catch (...) {
        job.error = std::current_exception();
    }
}

#ifdef _WIN32
DWORD WINAPI threadMain(LPVOID job)
{
    runJob(*static_cast<Job*>(job));
    return 0;
}

bool runThread(std::size_t stackSize, Job& job)
{
    // Reserved, not committed: the pages are only used as the stack grows.
    HANDLE thread = CreateThread(nullptr, stackSize, threadMain, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread)
        return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}
#else
void* threadMain(void* job)
{
    runJob(*static_cast<Job*>(job));
    return nullptr;
}

bool runThread(std::size_t stackSize, Job& job)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    // If the stack size is refused, no thread is created, and the join below is skipped because
    // `thread` was never set.
    const bool started = pthread_attr_setstacksize(&attributes, stackSize) == 0
        && pthread_create(&thread, &attributes, threadMain, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}
#endif

} // namespace

bool runWithStackSize(std::size_t stackSize, const std::function<void()>& work)
{
    Job job{work, nullptr};
    if (!runThread(stackSize, job))
        return false;
    if (job.error)
        std::rethrow_exception(job.error);
    return true;
}

} // namespace tarvik

/*
 * Hands text from the protocol thread to a waiting reader through one queue and one condition
 * variable. Writers add to queued_ under the mutex and notify; underflow() swaps the whole queue
 * into current_, which the stream then reads without a lock until it runs out.
 */
#include "debug/debug_input.h"

namespace tarvik {

DebugInput::DebugInput(Listener& listener) : listener_(listener)
{
}

void DebugInput::addText(std::string text)
{
    {
        const std::lock_guard lock(mutex_);
        queued_ += text;
    }
    changed_.notify_all();
}

void DebugInput::wake()
{
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
    }
    changed_.notify_all();
}

void DebugInput::setRefusing(bool refusing)
{
    const std::lock_guard lock(mutex_);
    refusing_ = refusing;
}

DebugInput::int_type DebugInput::underflow()
{
    std::unique_lock lock(mutex_);
    bool announced = false;
    while (queued_.empty()) {
        if (refusing_)
            return traits_type::eof();
        if (!announced) {
            announced = true;
            // The listener is called unlocked throughout, so that it may call addText or wake
            // itself without a deadlock.
            lock.unlock();
            listener_.waitingForInput(true);
            lock.lock();
            continue; // text may have come meanwhile
        }
        changed_.wait(lock, [this] { return !queued_.empty() || woken_; });
        // Text wins over a wake-up: the listener is asked whether to go on just when nothing is
        // queued.
        if (queued_.empty() && woken_) {
            woken_ = false;
            lock.unlock();
            const bool keep = listener_.keepWaiting();
            lock.lock();
            if (!keep) {
                lock.unlock();
                listener_.waitingForInput(false);
                return traits_type::eof();
            }
        }
    }
    woken_ = false;
    // setg points into current_, so it must stay untouched until the next underflow. The loop ends
    // with text queued, so front() has a character to return.
    current_.swap(queued_);
    queued_.clear();
    lock.unlock();
    if (announced)
        listener_.waitingForInput(false);
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(current_.front());
}

} // namespace tarvik

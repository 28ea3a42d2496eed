#pragma once

#include <condition_variable>
#include <mutex>
#include <streambuf>
#include <string>

namespace tarvik {

// The debugged program's standard input: the lines the user types in the
// client's console, handed over by the protocol thread. A read with nothing
// typed waits; a listener hears of the wait and decides what a wake-up
// (a pause, the end of the session) means.
class DebugInput : public std::streambuf {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void waitingForInput(bool waiting) = 0;
        // Called on the reading thread after wake(); false ends the input.
        virtual bool keepWaiting() = 0;
    };

    explicit DebugInput(Listener& listener);

    // Any thread.
    void addText(std::string text);
    void wake();
    // While refusing, a read finds the end of the input at once.
    void setRefusing(bool refusing);

protected:
    int_type underflow() override;

private:
    Listener& listener_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string queued_;
    std::string current_; // what the reader is being given
    bool woken_ = false;
    bool refusing_ = false;
};

} // namespace tarvik

#pragma once

#include <chrono>
#include <streambuf>
#include <string>

namespace tarvik {

class DapChannel;

// The debugged program's standard output, sent to the client as `output`
// events. Text is gathered and sent in pieces of whole UTF-8 characters:
// when much has piled up, at a line end a while after the last send, and
// whenever the program stops, reads input or ends.
class DebugOutput : public std::streambuf {
public:
    explicit DebugOutput(DapChannel& channel);

    void sendPending();
    // Sends what waits if the last send is a while ago; the program calls
    // this now and then while it runs.
    void sendIfStale();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void sendUpTo(std::size_t end);

    DapChannel& channel_;
    std::string pending_;
    std::chrono::steady_clock::time_point lastSend_;
};

} // namespace tarvik

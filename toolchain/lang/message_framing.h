#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace tarvik {

// The framing of the editor protocols (LSP, DAP) on a byte stream: header
// lines ending in "\r\n" (of which only Content-Length matters), an empty
// line, then exactly Content-Length bytes of body.
class MessageFraming {
public:
    enum class ReadStatus {
        Message,   // `body` holds the next message
        Malformed, // a header block without a usable Content-Length, or a body over 64 MiB, was skipped
        End,       // the stream ended (a message cut short counts as its end)
    };

    // On Malformed, `error` (if given) says what was skipped.
    static ReadStatus read(std::istream& in, std::string& body, std::string* error = nullptr);
    // Writes one message and flushes, so the peer sees it at once.
    static void write(std::ostream& out, std::string_view body);
};

} // namespace tarvik

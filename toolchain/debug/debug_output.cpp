/*
 * Gathers text in pending_ and sends it as events cut at character boundaries. Writes end in
 * xsputn, which sends when much is waiting, or at a line end if the last send is long enough ago;
 * sync sends without waiting. All sends meet in sendUpTo, which also restarts the clock. No lock
 * guards pending_, so writing and sending belong on one thread.
 */
#include "debug/debug_output.h"

#include "debug/dap_channel.h"

#include <cstring>

namespace tarvik {

namespace {

constexpr std::size_t kMaxPending = 8192;
constexpr auto kMaxDelay = std::chrono::milliseconds(10);

// Where the text stops being whole characters: before a last lead byte
// whose continuation bytes have not come yet.
std::size_t wholeCharactersEnd(const std::string& text)
{
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        // For a tail of E0 A4, A4 is a continuation byte and E0, two back, needs three bytes; 3 >
        // 2, so the cut falls at size - 2. Three continuation bytes at the end can close a
        // four-byte character, so then the whole text goes.
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? size - back : size;
    }
    return size;
}

} // namespace

DebugOutput::DebugOutput(DapChannel& channel)
    : channel_(channel), lastSend_(std::chrono::steady_clock::now())
{
}

DebugOutput::int_type DebugOutput::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    xsputn(&ch, 1);
    return c;
}

std::streamsize DebugOutput::xsputn(const char* text, std::streamsize count)
{
    const auto size = static_cast<std::size_t>(count);
    pending_.append(text, size);
    if (pending_.size() >= kMaxPending)
        sendUpTo(wholeCharactersEnd(pending_));
    else if (std::memchr(text, '\n', size))
        sendIfStale();
    return count;
}

int DebugOutput::sync()
{
    sendPending();
    return 0;
}

void DebugOutput::sendPending()
{
    sendUpTo(wholeCharactersEnd(pending_));
}

void DebugOutput::sendIfStale()
{
    if (!pending_.empty() && std::chrono::steady_clock::now() - lastSend_ >= kMaxDelay)
        sendPending();
}

void DebugOutput::sendUpTo(std::size_t end)
{
    lastSend_ = std::chrono::steady_clock::now();
    // Either nothing waits or just the start of a character, which stays for the next write to
    // complete.
    if (end == 0)
        return;
    Json body = Json::object();
    body.set("category", "stdout");
    body.set("output", pending_.substr(0, end));
    pending_.erase(0, end);
    channel_.event("output", std::move(body));
}

} // namespace tarvik

#include "lang/message_framing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <istream>
#include <ostream>

namespace tarvik {

namespace {

// Header lines are short; a longer line is garbage and is skipped.
constexpr std::size_t kMaxHeaderLine = 4096;
// More than any message an editor sends; a larger body is skipped unread.
constexpr std::uint64_t kMaxBody = std::uint64_t{64} << 20;
constexpr std::string_view kLengthHeader = "content-length";

enum class Line { Text, TooLong, End };

// One header line without its line end.
Line readLine(std::istream& in, std::string& line)
{
    line.clear();
    bool tooLong = false;
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            return Line::End;
        if (c == '\n')
            break;
        if (line.size() < kMaxHeaderLine)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return tooLong ? Line::TooLong : Line::Text;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The value of a "Content-Length: N" line; false for any other line. The
// name may follow stray bytes, so that reading finds its way back after a
// frame whose length was wrong.
bool contentLength(std::string_view line, std::uint64_t& length)
{
    const std::size_t name = lowered(line).rfind(kLengthHeader);
    if (name == std::string::npos)
        return false;
    std::string_view value = line.substr(name + kLengthHeader.size());
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    if (value.empty() || value.front() != ':')
        return false;
    value.remove_prefix(1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    return !value.empty() && ec == std::errc() && end == value.data() + value.size();
}

// Reads the body in pieces, so a false length cannot make us allocate more
// than the stream really holds.
bool readBody(std::istream& in, std::size_t length, std::string& body)
{
    constexpr std::size_t kPiece = 1 << 16;
    body.clear();
    while (body.size() < length) {
        const std::size_t want = std::min(kPiece, length - body.size());
        const std::size_t had = body.size();
        body.resize(had + want);
        in.read(body.data() + had, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        body.resize(had + got);
        if (got < want)
            return false;
    }
    return true;
}

bool skipBytes(std::istream& in, std::uint64_t count)
{
    char buffer[4096];
    while (count > 0) {
        const auto piece = static_cast<std::streamsize>(std::min<std::uint64_t>(count, sizeof buffer));
        in.read(buffer, piece);
        if (in.gcount() != piece)
            return false;
        count -= static_cast<std::uint64_t>(piece);
    }
    return true;
}

} // namespace

MessageFraming::ReadStatus MessageFraming::read(std::istream& in, std::string& body, std::string* error)
{
    std::uint64_t length = 0;
    bool haveLength = false;
    bool headerSeen = false;
    bool tooLong = false;
    std::string line;
    for (;;) {
        const Line result = readLine(in, line);
        if (result == Line::End)
            return ReadStatus::End;
        if (line.empty()) {
            if (headerSeen)
                break;
            continue; // blank lines between messages
        }
        headerSeen = true;
        if (result == Line::TooLong)
            tooLong = true;
        else if (contentLength(line, length))
            haveLength = true;
    }
    std::string reason;
    if (!haveLength) {
        reason = tooLong ? "हेडर लाइन धेरै लामो छ" : "Content-Length हेडर छैन";
    } else if (length > kMaxBody) {
        if (!skipBytes(in, length))
            return ReadStatus::End;
        reason = "सन्देश धेरै ठूलो छ (" + std::to_string(length) + " बाइट)";
    } else {
        return readBody(in, static_cast<std::size_t>(length), body) ? ReadStatus::Message : ReadStatus::End;
    }
    if (error)
        *error = std::move(reason);
    return ReadStatus::Malformed;
}

void MessageFraming::write(std::ostream& out, std::string_view body)
{
    out << "Content-Length: " << body.size() << "\r\n\r\n";
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    out.flush();
}

} // namespace tarvik

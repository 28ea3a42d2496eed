#include "lang/message_framing.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>

namespace tarvik {

namespace {

// Header lines are short; a longer line is garbage and is skipped.
constexpr std::size_t kMaxHeaderLine = 4096;
// More than any source file an editor sends; a larger length is garbage.
constexpr std::size_t kMaxBody = std::size_t{1} << 30;
constexpr std::string_view kLengthHeader = "content-length:";

// One header line without its line end; false at the end of the stream.
bool readLine(std::istream& in, std::string& line)
{
    line.clear();
    bool any = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        if (line.size() < kMaxHeaderLine)
            line += static_cast<char>(c);
    }
    return any;
}

bool startsWithLengthHeader(std::string_view line)
{
    if (line.size() < kLengthHeader.size())
        return false;
    return std::equal(kLengthHeader.begin(), kLengthHeader.end(), line.begin(), [](char a, char b) {
        return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
    });
}

// The value of a Content-Length line, or npos when it is not a number.
std::size_t parseLength(std::string_view line)
{
    std::string_view value = line.substr(kLengthHeader.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    std::size_t length = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (value.empty() || ec != std::errc() || end != value.data() + value.size() || length > kMaxBody)
        return std::string_view::npos;
    return length;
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

} // namespace

MessageFraming::ReadStatus MessageFraming::read(std::istream& in, std::string& body)
{
    std::string line;
    bool inHeaders = false;
    std::size_t length = std::string_view::npos;
    while (readLine(in, line)) {
        if (line.empty()) {
            if (!inHeaders)
                continue; // blank lines between messages
            if (length == std::string_view::npos)
                return ReadStatus::Malformed;
            return readBody(in, length, body) ? ReadStatus::Message : ReadStatus::End;
        }
        inHeaders = true;
        if (startsWithLengthHeader(line))
            length = parseLength(line);
    }
    return ReadStatus::End;
}

void MessageFraming::write(std::ostream& out, std::string_view body)
{
    out << "Content-Length: " << body.size() << "\r\n\r\n";
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    out.flush();
}

} // namespace tarvik

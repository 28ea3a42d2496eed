#include "debug/dap_channel.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>

namespace tarvik {

namespace {

constexpr std::size_t kMaxHeaderLine = 4096;
constexpr std::uint64_t kMaxMessage = std::uint64_t{64} << 20;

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
    const std::size_t name = lowered(line).rfind("content-length");
    if (name == std::string::npos)
        return false;
    std::string_view rest = line.substr(name + std::string_view("content-length").size());
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.empty() || rest.front() != ':')
        return false;
    rest.remove_prefix(1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.remove_suffix(1);
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), length);
    return !rest.empty() && result.ec == std::errc() && result.ptr == rest.data() + rest.size();
}

} // namespace

DapChannel::DapChannel(std::istream& in, std::ostream& out) : in_(in), out_(out)
{
    // std::cin flushes std::cout before each read: from the reading thread,
    // racing the threads that send.
    in_.tie(nullptr);
}

DapChannel::Line DapChannel::readLine(std::string& line)
{
    line.clear();
    bool tooLong = false;
    for (;;) {
        const auto c = in_.get();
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

bool DapChannel::skipBytes(std::uint64_t count)
{
    char buffer[4096];
    while (count > 0) {
        const auto chunk = static_cast<std::streamsize>(std::min<std::uint64_t>(count, sizeof buffer));
        in_.read(buffer, chunk);
        if (in_.gcount() != chunk)
            return false;
        count -= static_cast<std::uint64_t>(chunk);
    }
    return true;
}

DapChannel::Read DapChannel::read(JsonValue& message, std::string& error)
{
    std::uint64_t length = 0;
    bool haveLength = false;
    bool headerSeen = false;
    bool badHeader = false;
    std::string line;
    for (;;) {
        const Line result = readLine(line);
        if (result == Line::End)
            return Read::End;
        if (line.empty()) {
            if (headerSeen)
                break;
            continue; // blank lines between messages
        }
        headerSeen = true;
        if (result == Line::TooLong)
            badHeader = true;
        else if (contentLength(line, length))
            haveLength = true;
    }
    if (!haveLength) {
        error = badHeader ? "हेडर लाइन धेरै लामो छ" : "Content-Length हेडर छैन";
        return Read::Malformed;
    }
    if (length > kMaxMessage) {
        if (!skipBytes(length))
            return Read::End;
        error = "सन्देश धेरै ठूलो छ (" + std::to_string(length) + " बाइट)";
        return Read::Malformed;
    }
    std::string body(static_cast<std::size_t>(length), '\0');
    in_.read(body.data(), static_cast<std::streamsize>(length));
    if (static_cast<std::uint64_t>(in_.gcount()) != length)
        return Read::End;
    message = JsonValue::parse(body, &error);
    if (!error.empty())
        return Read::Malformed;
    return Read::Message;
}

void DapChannel::respond(const JsonValue& request, JsonValue body)
{
    JsonValue response = JsonValue::object();
    response.set("type", "response");
    response.set("request_seq", request["seq"].toInt());
    response.set("success", true);
    response.set("command", request["command"].toString());
    response.set("body", std::move(body));
    send(std::move(response));
}

// The message is what a client shows to the user.
void DapChannel::fail(const JsonValue& request, const std::string& message)
{
    JsonValue error = JsonValue::object();
    error.set("id", 1);
    error.set("format", message);
    error.set("showUser", false);
    JsonValue body = JsonValue::object();
    body.set("error", std::move(error));
    JsonValue response = JsonValue::object();
    response.set("type", "response");
    response.set("request_seq", request["seq"].toInt());
    response.set("success", false);
    response.set("command", request["command"].toString());
    response.set("message", message);
    response.set("body", std::move(body));
    send(std::move(response));
}

void DapChannel::event(std::string_view name, JsonValue body)
{
    JsonValue message = JsonValue::object();
    message.set("type", "event");
    message.set("event", name);
    message.set("body", std::move(body));
    send(std::move(message));
}

void DapChannel::send(JsonValue message)
{
    const std::lock_guard lock(sending_);
    message.set("seq", ++seq_);
    const std::string text = message.dump();
    out_ << "Content-Length: " << text.size() << "\r\n\r\n" << text;
    out_.flush();
}

} // namespace tarvik

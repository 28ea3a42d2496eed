#pragma once

#include "debug/json_value.h"

#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

namespace tarvik {

// The Debug Adapter Protocol's wire: messages of JSON, each after a
// "Content-Length: N" header and an empty line. Reading happens on one
// thread; any thread may send.
class DapChannel {
public:
    enum class Read { Message, Malformed, End };

    DapChannel(std::istream& in, std::ostream& out);

    // The next message. Malformed: a frame or JSON that made no sense
    // (`error` says why); reading can go on. End: the input has ended.
    Read read(JsonValue& message, std::string& error);

    void respond(const JsonValue& request, JsonValue body = JsonValue::object());
    void fail(const JsonValue& request, const std::string& message);
    void event(std::string_view name, JsonValue body = JsonValue::object());

private:
    enum class Line { Text, TooLong, End };

    Line readLine(std::string& line);
    bool skipBytes(std::uint64_t count);
    void send(JsonValue message);

    std::istream& in_;
    std::ostream& out_;
    std::mutex sending_;
    std::int64_t seq_ = 0;
};

} // namespace tarvik

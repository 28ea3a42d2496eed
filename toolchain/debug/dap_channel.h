#pragma once

#include "lang/json.h"
#include "lang/message_framing.h"

#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

namespace tarvik {

// The Debug Adapter Protocol's messages on MessageFraming's frames: requests
// in, responses and events out, each numbered with `seq`. Reading happens on
// one thread; any thread may send.
class DapChannel {
public:
    DapChannel(std::istream& in, std::ostream& out);

    // The next message. Malformed: a frame or JSON that made no sense
    // (`error` says why); reading can go on. End: the input has ended.
    MessageFraming::ReadStatus read(Json& message, std::string& error);

    void respond(const Json& request, Json body = Json::object());
    void fail(const Json& request, const std::string& message);
    void event(std::string_view name, Json body = Json::object());

private:
    void send(Json message);

    std::istream& in_;
    std::ostream& out_;
    std::mutex sending_;
    std::int64_t seq_ = 0;
};

} // namespace tarvik

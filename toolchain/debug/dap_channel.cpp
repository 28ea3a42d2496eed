/*
 * Turns JSON messages into framed text and back for the debug client. read() takes a frame and
 * then parses its body; respond, fail and event each build one object and pass it to send(), which
 * adds the sequence number and writes the frame. Responses copy the request's number and command,
 * so the client can pair them.
 */
#include "debug/dap_channel.h"

#include <istream>
#include <ostream>

namespace tarvik {

namespace {

Json responseTo(const Json& request, bool success)
{
    Json response = Json::object();
    response.set("type", "response")
        .set("request_seq", request["seq"].toInteger())
        .set("success", success)
        .set("command", request["command"].toString());
    return response;
}

} // namespace

DapChannel::DapChannel(std::istream& in, std::ostream& out) : in_(in), out_(out)
{
    // std::cin flushes std::cout before each read: from the reading thread,
    // racing the threads that send.
    in_.tie(nullptr);
}

MessageFraming::ReadStatus DapChannel::read(Json& message, std::string& error)
{
    std::string body;
    const MessageFraming::ReadStatus status = MessageFraming::read(in_, body, &error);
    if (status != MessageFraming::ReadStatus::Message)
        return status;
    std::optional<Json> parsed = Json::parse(body, &error);
    if (!parsed)
        return MessageFraming::ReadStatus::Malformed;
    // The caller's message is assigned on success alone; a frame whose body is not JSON comes back
    // as Malformed, with the parser's error.
    message = std::move(*parsed);
    return MessageFraming::ReadStatus::Message;
}

void DapChannel::respond(const Json& request, Json body)
{
    Json response = responseTo(request, true);
    response.set("body", std::move(body));
    send(std::move(response));
}

// The message is what a client shows to the user.
void DapChannel::fail(const Json& request, const std::string& message)
{
    Json error = Json::object();
    error.set("id", 1).set("format", message).set("showUser", false);
    Json response = responseTo(request, false);
    response.set("message", message).set("body", Json::object().set("error", std::move(error)));
    send(std::move(response));
}

void DapChannel::event(std::string_view name, Json body)
{
    Json message = Json::object();
    message.set("type", "event").set("event", name).set("body", std::move(body));
    send(std::move(message));
}

void DapChannel::send(Json message)
{
    // One lock covers both numbering and writing, so frames do not mix and the numbers, from 1,
    // rise in the order written.
    const std::lock_guard lock(sending_);
    message.set("seq", ++seq_);
    MessageFraming::write(out_, message.write());
}

} // namespace tarvik

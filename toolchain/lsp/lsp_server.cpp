/*
 * Runs the message loop of the language server and turns each JSON-RPC message into state changes,
 * replies or published errors. run reads a frame, handle checks its shape, and handleRequest or
 * handleNotification picks the action by method name. Opening or changing a document updates its
 * text and then calls check, which replaces the stored analysis; later requests read that analysis
 * through analysisFor. The flags set by initialize, shutdown and exit decide which messages are
 * accepted, and output goes through send.
 */
#include "lsp/lsp_server.h"

#include "lang/file_io.h"
#include "lang/message_framing.h"
#include "lsp/completion.h"
#include "lsp/file_uri.h"
#include "lsp/language_features.h"
#include "lsp/lsp_json.h"

#include <algorithm>
#include <exception>
#include <istream>
#include <ostream>
#include <utility>

namespace tarvik {

namespace {

// JSON-RPC and LSP error codes.
constexpr int kParseError = -32700;
// Serves for malformed messages and also for well-formed requests at the wrong time: a second
// initialize, or a request after shutdown.
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

// LSP TextDocumentSyncKind.Incremental and DiagnosticSeverity.Error.
constexpr int kIncrementalSync = 2;
constexpr int kErrorSeverity = 1;

// An id must be a string or an integer. Null and 1.5 are refused, and handle then answers with a
// null id because there is none it can echo.
bool isValidId(const Json& id)
{
    return id.isString() || (id.isNumber() && id.type() == Json::Type::Integer);
}

} // namespace

LspServer::LspServer(std::istream& in, std::ostream& out) : in_(in), out_(out)
{
}

// `exited_` is tested before each read, so nothing after an exit notification is consumed. Input
// that ends without a shutdown request gives 1, just like an exit without one.
int LspServer::run()
{
    std::string body;
    while (!exited_) {
        const MessageFraming::ReadStatus status = MessageFraming::read(in_, body);
        if (status == MessageFraming::ReadStatus::End)
            break;
        if (status == MessageFraming::ReadStatus::Malformed)
            continue; // no body to answer; the next frame may be fine
        handle(body);
    }
    return shutDown_ ? 0 : 1;
}

void LspServer::handle(const std::string& body)
{
    std::string error;
    const std::optional<Json> message = Json::parse(body, &error);
    if (!message) {
        replyError(Json(), kParseError, "invalid JSON: " + error);
        return;
    }
    // These are references into `message`, which must stay alive until the handlers below have
    // returned.
    const Json& id = (*message)["id"];
    const Json& method = (*message)["method"];
    const bool isRequest = message->contains("id");
    // This test must come before the next one, which would answer such a message with an error
    // because its method is not a string.
    if (isRequest && !message->contains("method"))
        return; // a reply to a request of ours; we send none
    if (!message->isObject() || !method.isString() || (isRequest && !isValidId(id))) {
        replyError(isValidId(id) ? id : Json(), kInvalidRequest, "not a JSON-RPC request or notification");
        return;
    }
    // A failure in one message must not end the loop. A request gets the exception's text as an
    // error; a notification has no id to answer, so its exception is dropped.
    try {
        if (isRequest)
            handleRequest(id, method.toString(), (*message)["params"]);
        else
            handleNotification(method.toString(), (*message)["params"]);
    } catch (const std::exception& exception) {
        if (isRequest)
            replyError(id, kInternalError, exception.what());
    }
}

// The order of the tests sets the life cycle. initialize is looked at first, so a repeated one is
// reported as such even after shutdown; other requests need initialize to have come and shutdown
// not to have. The methods passed on to answerAboutDocument must match the branches there.
void LspServer::handleRequest(const Json& id, const std::string& method, const Json& params)
{
    if (method == "initialize") {
        if (initialized_) {
            replyError(id, kInvalidRequest, "initialize was sent twice");
        } else {
            initialized_ = true;
            reply(id, initialize(params));
        }
    } else if (!initialized_) {
        replyError(id, kServerNotInitialized, "initialize must come first");
    } else if (shutDown_) {
        replyError(id, kInvalidRequest, "the server is shutting down");
    } else if (method == "shutdown") {
        shutDown_ = true;
        reply(id, Json());
    } else if (method == "textDocument/completion" || method == "textDocument/hover"
               || method == "textDocument/definition" || method == "textDocument/documentSymbol") {
        answerAboutDocument(id, method, params);
    } else {
        replyError(id, kMethodNotFound, "unknown method: " + method);
    }
}

// A document that cannot be found or read gives a null result, not an error. The outline comes
// before readPosition because its request has no position. The last branch takes whatever is left,
// which is definition given the methods handleRequest lets through, so a new method needs its own
// branch here.
void LspServer::answerAboutDocument(const Json& id, const std::string& method, const Json& params)
{
    std::string uri;
    const auto analysis = analysisFor(params, uri);
    SourcePos pos;
    if (!analysis)
        reply(id, Json());
    else if (method == "textDocument/documentSymbol")
        reply(id, LanguageFeatures::documentSymbols(*analysis, uri, hierarchicalSymbols_));
    else if (!readPosition(*analysis, params, pos))
        replyError(id, kInvalidParams, "position expected");
    else if (method == "textDocument/completion")
        reply(id, Completion::list(*analysis, pos, editRangeDefault_));
    else if (method == "textDocument/hover")
        reply(id, LanguageFeatures::hover(*analysis, pos, markdownHover_));
    else
        reply(id, LanguageFeatures::definition(*analysis, pos, uri));
}

void LspServer::handleNotification(const std::string& method, const Json& params)
{
    // exit is handled before the state test, so it ends the loop even when initialize never came
    // or shutdown already did.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (!initialized_ || shutDown_)
        return;
    if (method == "textDocument/didOpen")
        didOpen(params);
    else if (method == "textDocument/didChange")
        didChange(params);
    else if (method == "textDocument/didClose")
        didClose(params);
    // Others (initialized, $/cancelRequest, didSave, ...) need nothing.
}

Json LspServer::initialize(const Json& params)
{
    const Json& textDocument = params["capabilities"]["textDocument"];
    // The client lists formats in order of preference, so only the first counts: plaintext before
    // markdown gives plain text.
    markdownHover_ = textDocument["hover"]["contentFormat"][0].toString() == "markdown";
    hierarchicalSymbols_ = textDocument["documentSymbol"]["hierarchicalDocumentSymbolSupport"].toBool();
    for (const Json& item : textDocument["completion"]["completionList"]["itemDefaults"].toArray())
        editRangeDefault_ = editRangeDefault_ || item.toString() == "editRange";

    Json capabilities = Json::object();
    // This must agree with the units used by lspPosition, didChange and readPosition; another
    // encoding would shift columns after characters that take two UTF-16 units.
    capabilities.set("positionEncoding", "utf-16");
    // Incremental sync is what makes clients send the ranges that didChange applies.
    capabilities.set("textDocumentSync", Json::object().set("openClose", true).set("change", kIncrementalSync));
    capabilities.set("completionProvider", Json::object()
                                               .set("triggerCharacters", Json::array().push("."))
                                               .set("resolveProvider", false));
    capabilities.set("hoverProvider", true);
    capabilities.set("definitionProvider", true);
    capabilities.set("documentSymbolProvider", true);
    return Json::object()
        .set("capabilities", std::move(capabilities))
        .set("serverInfo", Json::object().set("name", "tarvik"));
}

void LspServer::didOpen(const Json& params)
{
    const Json& item = params["textDocument"];
    if (!item["uri"].isString())
        return;
    // Opening a file again, even under another spelling of its URI, reuses the same entry. Its
    // text is replaced, and errors are published from then on under the newest spelling.
    OpenDocument& document = documents_[FileUri::key(item["uri"].toString())];
    document.uri = item["uri"].toString();
    document.text = TextDocument(item["text"].toString(), item["version"].toInteger());
    check(document);
}

void LspServer::didChange(const Json& params)
{
    const Json& item = params["textDocument"];
    const auto found = documents_.find(FileUri::key(item["uri"].toString()));
    if (found == documents_.end())
        return;
    OpenDocument& document = found->second;
    // The changes are applied in array order, and the range of each refers to the text left by the
    // one before it. A change without a range replaces the whole text.
    for (const Json& change : params["contentChanges"].toArray()) {
        const Json& range = change["range"];
        if (!range.isObject()) {
            document.text.setText(change["text"].toString());
            continue;
        }
        const auto coordinate = [&](const char* end, const char* part) {
            // Clamping comes before the narrowing to int: 5000000000 becomes 1073741824 instead of
            // wrapping round, and -1 becomes 0.
            return static_cast<int>(std::clamp<std::int64_t>(range[end][part].toInteger(), 0, 1 << 30));
        };
        document.text.replace(coordinate("start", "line"), coordinate("start", "character"),
                              coordinate("end", "line"), coordinate("end", "character"),
                              change["text"].toString());
    }
    document.text.setVersion(item["version"].toInteger(document.text.version()));
    // Checking once after the loop gives one analysis and one publication per notification, not
    // one for each change.
    check(document);
}

void LspServer::didClose(const Json& params)
{
    const Json& uri = params["textDocument"]["uri"];
    // Publishing an empty list makes the client drop the errors it still shows. For a document
    // that was not open nothing is sent.
    if (documents_.erase(FileUri::key(uri.toString())) > 0)
        notify("textDocument/publishDiagnostics",
               Json::object().set("uri", uri).set("diagnostics", Json::array()));
}

// Checks the document as `tarvik build` would and publishes its errors.
void LspServer::check(OpenDocument& document)
{
    // The old analysis is freed after the new errors are out.
    const std::shared_ptr<const DocumentAnalysis> previous =
        std::exchange(document.analysis, std::make_shared<const DocumentAnalysis>(document.text));
    // An empty array is sent too, since that is how the errors of an earlier check disappear once
    // they are corrected. The version tells the client which text the errors belong to.
    Json diagnostics = Json::array();
    for (const Diagnostics::Entry& entry : document.analysis->diagnostics()) {
        diagnostics.push(Json::object()
                             .set("range", lspRange(document.analysis->errorRange(entry.pos)))
                             .set("severity", kErrorSeverity)
                             .set("source", "tarvik")
                             .set("message", entry.message));
    }
    notify("textDocument/publishDiagnostics", Json::object()
                                                  .set("uri", document.uri)
                                                  .set("version", document.text.version())
                                                  .set("diagnostics", std::move(diagnostics)));
}

// `uri` is set before the lookup, so locations in the answer repeat the request's own spelling and
// not the one from didOpen.
std::shared_ptr<const DocumentAnalysis> LspServer::analysisFor(const Json& params, std::string& uri)
{
    uri = params["textDocument"]["uri"].toString();
    const auto found = documents_.find(FileUri::key(uri));
    if (found != documents_.end())
        return found->second.analysis;
    // Some editors ask about files they have not opened.
    const auto path = FileUri::toPath(uri);
    std::string content;
    if (!path || !readWholeFile(pathFromUtf8(*path), content))
        return nullptr;
    // This analysis is not put into `documents_`: it lives as long as the caller's pointer, and
    // the next request reads the file again.
    return std::make_shared<const DocumentAnalysis>(TextDocument(std::move(content)));
}

// The request's position, moved into the text (a line or character past an
// end stands for that end).
bool LspServer::readPosition(const DocumentAnalysis& analysis, const Json& params, SourcePos& pos)
{
    const Json& position = params["position"];
    if (!position["line"].isNumber() || !position["character"].isNumber())
        return false;
    const TextDocument& document = analysis.document();
    const auto line = static_cast<int>(std::clamp<std::int64_t>(position["line"].toInteger(), 0, 1 << 30));
    const auto character = static_cast<int>(std::clamp<std::int64_t>(position["character"].toInteger(), 0, 1 << 30));
    // Going through an offset brings the position inside the text and also changes the 0-based
    // line and character into a 1-based SourcePos.
    pos = document.positionAt(document.offsetAt(line, character));
    return true;
}

void LspServer::reply(const Json& id, Json result)
{
    send(Json::object().set("jsonrpc", "2.0").set("id", id).set("result", std::move(result)));
}

void LspServer::replyError(const Json& id, int code, const std::string& message)
{
    send(Json::object()
             .set("jsonrpc", "2.0")
             .set("id", id)
             .set("error", Json::object().set("code", code).set("message", message)));
}

// Without an id the client sends no reply, so nothing has to be awaited.
void LspServer::notify(const std::string& method, Json params)
{
    send(Json::object().set("jsonrpc", "2.0").set("method", method).set("params", std::move(params)));
}

void LspServer::send(const Json& message)
{
    MessageFraming::write(out_, message.write());
}

} // namespace tarvik

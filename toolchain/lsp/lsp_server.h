#pragma once

#include "lang/json.h"
#include "lsp/document_analysis.h"
#include "lsp/text_document.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>

namespace tarvik {

// `tarvik lsp`: a Language Server Protocol server on two streams. It keeps
// the open documents, checks one after every change and publishes its
// errors, and answers completion, hover, definition and outline requests.
// One thread: each message is handled before the next is read.
class LspServer {
public:
    LspServer(std::istream& in, std::ostream& out);

    // Serves until `exit` or the end of the input. Returns the exit code:
    // 0 when `shutdown` came first, else 1.
    int run();

private:
    struct OpenDocument {
        std::string uri; // as the editor spells it
        TextDocument text;
        std::shared_ptr<const DocumentAnalysis> analysis;
    };

    void handle(const std::string& body);
    void handleRequest(const Json& id, const std::string& method, const Json& params);
    void handleNotification(const std::string& method, const Json& params);
    void answerAboutDocument(const Json& id, const std::string& method, const Json& params);

    Json initialize(const Json& params);
    void didOpen(const Json& params);
    void didChange(const Json& params);
    void didClose(const Json& params);
    void check(OpenDocument& document);

    // The analysis of the document a request names (an open one, else the
    // file on disk), or null; `uri` is set to the URI as the request spells it.
    std::shared_ptr<const DocumentAnalysis> analysisFor(const Json& params, std::string& uri);
    static bool readPosition(const DocumentAnalysis& analysis, const Json& params, SourcePos& pos);

    void reply(const Json& id, Json result);
    void replyError(const Json& id, int code, const std::string& message);
    void notify(const std::string& method, Json params);
    void send(const Json& message);

    std::istream& in_;
    std::ostream& out_;
    std::unordered_map<std::string, OpenDocument> documents_; // by FileUri::key
    bool initialized_ = false;
    bool shutDown_ = false;
    bool exited_ = false;
    bool markdownHover_ = false;
    bool hierarchicalSymbols_ = false;
    bool editRangeDefault_ = false;
};

} // namespace tarvik

/*
 * Ties the open documents to one server process. Each open file has an entry with its document,
 * the sync object that mirrors it to the server, and its marks; the entry outlives the server,
 * while the sync exists only as long as a server is usable. Published problems pass a check for
 * stale text, then go to the marks, the problems model and a signal, in that order. Requests first
 * flush pending edits, then go through the client, and their JSON answers are converted before the
 * caller's handler sees them.
 */
#include "features/lsp/language_service.h"

#include "core/platform.h"
#include "features/lsp/lsp_document.h"
#include "features/lsp/problems_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QTextDocument>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// A report with this many problems is read off the UI thread.
constexpr qsizetype manyDiagnostics = 1000;

} // namespace

LanguageService::LanguageService(QObject *parent)
    : QObject(parent)
    , m_program(platform::compilerProgram())
    , m_arguments{QStringLiteral("lsp")}
    , m_pauseMs(LspDocument::defaultPauseMs)
    , m_problems(new ProblemsModel(this))
{
    connect(&m_client, &LspClient::notificationReceived, this, &LanguageService::onNotification);
    connect(&m_client, &LspClient::failed, this, &LanguageService::onFailed);
}

LanguageService::~LanguageService()
{
    // didClose for every file goes out before the server is asked to end.
    for (auto &[path, file] : m_documents)
        file.sync.reset();
    m_client.stop();
}

void LanguageService::setServerCommand(const QString &program, const QStringList &arguments)
{
    m_program = program;
    m_arguments = arguments;
}

void LanguageService::setProjectFolder(const QString &folder)
{
    // A server that failed is not started again for the same folder.
    if (folder == m_folder)
        return;
    m_folder = folder;
    // Done before stop, while the client can still send what the closing syncs have to say.
    // Stopping emits no failed signal, so the old problems would otherwise stay on display.
    dropServerState();
    m_client.stop();
    if (!m_folder.isEmpty())
        startServer();
}

void LanguageService::startServer()
{
    // A program that cannot be started may fail inside this call; onFailed has then already run
    // and nothing may be synced.
    m_client.start(m_program, m_arguments, m_folder, initializeParams());
    if (!m_client.isUsable())
        return;
    // The client holds these until the server has answered initialize.
    for (auto &[path, file] : m_documents)
        syncDocument(path, file);
}

// These capabilities decide which answers the rest of the code must read. UTF-16 positions match
// QString's units, versionSupport asks for the version that onPublishDiagnostics compares, and
// linkSupport false asks for plain locations instead of links.
QJsonObject LanguageService::initializeParams() const
{
    const QString rootUri = lsp::uriFromPath(m_folder);
    const QJsonObject textDocument{
        {QStringLiteral("synchronization"), QJsonObject{{QStringLiteral("didSave"), false}}},
        {QStringLiteral("publishDiagnostics"), QJsonObject{{QStringLiteral("versionSupport"), true}}},
        {QStringLiteral("completion"),
         QJsonObject{{QStringLiteral("completionItem"), QJsonObject{{QStringLiteral("snippetSupport"), false}}},
                     {QStringLiteral("completionList"),
                      QJsonObject{{QStringLiteral("itemDefaults"), QJsonArray{QStringLiteral("editRange")}}}}}},
        {QStringLiteral("hover"), QJsonObject{{QStringLiteral("contentFormat"), QJsonArray{QStringLiteral("plaintext")}}}},
        {QStringLiteral("definition"), QJsonObject{{QStringLiteral("linkSupport"), false}}},
        {QStringLiteral("documentSymbol"), QJsonObject{{QStringLiteral("hierarchicalDocumentSymbolSupport"), true}}},
    };
    return {
        {QStringLiteral("processId"), QCoreApplication::applicationPid()},
        {QStringLiteral("clientInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("tarvik-ide")}}},
        {QStringLiteral("rootUri"), rootUri},
        {QStringLiteral("workspaceFolders"),
         QJsonArray{QJsonObject{{QStringLiteral("uri"), rootUri}, {QStringLiteral("name"), QDir(m_folder).dirName()}}}},
        {QStringLiteral("capabilities"),
         QJsonObject{{QStringLiteral("general"),
                      QJsonObject{{QStringLiteral("positionEncodings"), QJsonArray{QStringLiteral("utf-16")}}}},
                     {QStringLiteral("textDocument"), textDocument}}},
    };
}

void LanguageService::openDocument(const QString &path, QTextDocument &document)
{
    // Creates the entry when the path is new. It is kept even without a server, so that
    // startServer can sync the file later.
    OpenFile &file = m_documents[path];
    if (file.document == &document)
        return;
    // Runs while the entry still points to the old document, since the old problems belong to its
    // text.
    if (file.document)
        setDiagnostics(path, file, {});
    // The old sync must be gone before syncDocument runs: assigning over it would build the new
    // one first and destroy the old one after, mixing up close and open for the same path.
    file.sync.reset();
    file.document = &document;
    if (m_client.isUsable())
        syncDocument(path, file);
}

void LanguageService::closeDocument(const QString &path)
{
    const auto found = m_documents.find(path);
    if (found == m_documents.end())
        return;
    found->second.sync.reset();
    // Erased before the signal, so a receiver that calls marksOf for this path gets nullptr.
    m_documents.erase(found);
    m_problems->removeFile(path);
    emit diagnosticsChanged(path);
}

void LanguageService::syncDocument(const QString &path, OpenFile &file)
{
    if (!file.document)
        return;
    // A new sync knows nothing of an earlier setPauseMs, so the stored pause is handed to it.
    file.sync = std::make_unique<LspDocument>(m_client, path, *file.document);
    file.sync->setPauseMs(m_pauseMs);
}

QStringList LanguageService::openPaths() const
{
    QStringList paths;
    for (const auto &[path, file] : m_documents)
        paths.append(path);
    return paths;
}

QTextDocument *LanguageService::documentOf(const QString &path) const
{
    const auto found = m_documents.find(path);
    // Also nullptr when the document was destroyed while its file is still listed, as the entry
    // holds a QPointer.
    return found == m_documents.end() ? nullptr : found->second.document.data();
}

LspDocument *LanguageService::syncOf(const QString &path) const
{
    const auto found = m_documents.find(path);
    return found == m_documents.end() ? nullptr : found->second.sync.get();
}

void LanguageService::setPauseMs(int milliseconds)
{
    m_pauseMs = milliseconds;
    for (auto &[path, file] : m_documents) {
        if (file.sync)
            file.sync->setPauseMs(milliseconds);
    }
}

const DiagnosticMarks *LanguageService::marksOf(const QString &path) const
{
    const auto found = m_documents.find(path);
    // The pointer leads into the map's entry, which stays in place while other files open and
    // close, but it dangles once this file is closed.
    return found == m_documents.end() || found->second.marks.isEmpty() ? nullptr : &found->second.marks;
}

void LanguageService::onNotification(const QString &method, const QJsonObject &params)
{
    if (method == QLatin1String("textDocument/publishDiagnostics"))
        onPublishDiagnostics(params);
}

// Problems found in a text that is no longer the document's are dropped: the
// check of the current text follows.
void LanguageService::onPublishDiagnostics(const QJsonObject &params)
{
    const QString path = lsp::pathFromUri(params.value(QStringLiteral("uri")).toString());
    const auto found = m_documents.find(path);
    if (found == m_documents.end())
        return;
    OpenFile &file = found->second;
    // Counted before any check, so even a report that is dropped below outdates an older one still
    // being read: if report 4 is on the other thread when 5 arrives, 4 no longer matches.
    const int report = ++file.reports;
    if (!file.sync || !file.document || !file.sync->isCurrent())
        return;
    const QJsonValue version = params.value(QStringLiteral("version"));
    // A report without a version passes, and then only isCurrent guards against old text.
    if (version.isDouble() && version.toInt() != file.sync->version())
        return;
    const QJsonArray items = params.value(QStringLiteral("diagnostics")).toArray();
    // 999 problems are converted here, 1000 go to the other thread.
    if (items.size() >= manyDiagnostics)
        readManyDiagnostics(path, items, report, file.sync->version());
    else
        setDiagnostics(path, file, lsp::diagnosticsFromJson(items));
}

// Thousands of problems are read on another thread (a tenth of a second for
// 20,000); they are placed only if no newer report came meanwhile and the
// text is still the one checked.
void LanguageService::readManyDiagnostics(const QString &path, const QJsonArray &items, int report, int version)
{
    auto *reading = new QFutureWatcher<QList<LspDiagnostic>>(this);
    // Captures the path and numbers, not the entry, because the file may be closed before the
    // reading ends; fileOfReport looks it up again.
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading, path, report, version] {
        reading->deleteLater();
        if (OpenFile *file = fileOfReport(path, report, version))
            setDiagnostics(path, *file, reading->result());
    });
    // The lambda holds its own copy of the array, so the thread does not depend on the caller's.
    reading->setFuture(QtConcurrent::run([items] { return lsp::diagnosticsFromJson(items); }));
}

LanguageService::OpenFile *LanguageService::fileOfReport(const QString &path, int report, int version)
{
    const auto found = m_documents.find(path);
    if (found == m_documents.end())
        return nullptr;
    OpenFile &file = found->second;
    const bool current = file.reports == report && file.sync && file.document && file.sync->isCurrent()
        && file.sync->version() == version;
    return current ? &file : nullptr;
}

void LanguageService::setDiagnostics(const QString &path, OpenFile &file, const QList<LspDiagnostic> &diagnostics)
{
    // Nothing before and nothing now: no signal, so clean files cause no repaint work on every
    // report.
    if (diagnostics.isEmpty() && file.marks.isEmpty())
        return;
    // Marks and rows are both updated before the signal, so a receiver sees them agree. An empty
    // list also comes through here to remove the old problems.
    if (file.document)
        file.marks.set(*file.document, diagnostics);
    else
        file.marks.clear();
    m_problems->setDiagnostics(path, diagnostics);
    emit diagnosticsChanged(path);
}

void LanguageService::onFailed(LspClient::Failure failure)
{
    // State is dropped first, so receivers of unavailable already find no syncs and no problems.
    dropServerState();
    emit unavailable(failure);
}

void LanguageService::dropServerState()
{
    // The entries themselves stay, ready for the next server. A receiver of diagnosticsChanged
    // must not close files during this loop, as it is still walking the map.
    for (auto &[path, file] : m_documents) {
        file.sync.reset();
        setDiagnostics(path, file, {});
    }
}

QJsonObject LanguageService::documentParams(const QString &path) const
{
    return {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), lsp::uriFromPath(path)}}}};
}

// The shared path of the requests made at a caret position. It returns 0 without calling the
// handler when the file has no sync or its document is gone.
int LanguageService::requestAt(const QString &method, const QString &path, int offset, QObject *context,
                               std::function<void(const QJsonValue &)> handler)
{
    LspDocument *sync = syncOf(path);
    if (!sync || !sync->document())
        return 0;
    // The server must see the text the position belongs to.
    sync->flush();
    QJsonObject params = documentParams(path);
    params.insert(QStringLiteral("position"), lsp::toJson(lsp::positionOf(*sync->document(), offset)));
    // An error answer is passed on like any other, with whatever result it holds, usually none;
    // the converters then see an undefined value. If the server fails first, the client discards
    // its pending handlers and this one never runs.
    return m_client.request(method, params, context,
                            [handler = std::move(handler)](const LspResponse &response) { handler(response.result); });
}

int LanguageService::requestCompletion(const QString &path, int offset, QObject *context,
                                       std::function<void(const QList<CompletionItem> &)> handler)
{
    return requestAt(QStringLiteral("textDocument/completion"), path, offset, context,
                     [handler = std::move(handler)](const QJsonValue &result) {
                         handler(completion::itemsFromJson(result));
                     });
}

int LanguageService::requestHover(const QString &path, int offset, QObject *context,
                                  std::function<void(const QString &)> handler)
{
    return requestAt(QStringLiteral("textDocument/hover"), path, offset, context,
                     [handler = std::move(handler)](const QJsonValue &result) { handler(lsp::hoverText(result)); });
}

int LanguageService::requestDefinition(const QString &path, int offset, QObject *context,
                                       std::function<void(const QList<LspLocation> &)> handler)
{
    return requestAt(QStringLiteral("textDocument/definition"), path, offset, context,
                     [handler = std::move(handler)](const QJsonValue &result) {
                         handler(lsp::locationsFromJson(result));
                     });
}

int LanguageService::requestSymbols(const QString &path, QObject *context,
                                    std::function<void(const QList<DocumentSymbol> &)> handler)
{
    LspDocument *sync = syncOf(path);
    if (!sync)
        return 0;
    // No position is sent, but the ranges in the answer refer to the server's copy, so that copy
    // must be up to date here too.
    sync->flush();
    return m_client.request(QStringLiteral("textDocument/documentSymbol"), documentParams(path), context,
                            [handler = std::move(handler)](const LspResponse &response) {
                                handler(document_symbols::fromJson(response.result));
                            });
}

void LanguageService::cancel(int requestId)
{
    // The client forgets the handler at once, so it does not run even if the answer is already on
    // its way. An id that was answered is no longer pending, and nothing is sent for it.
    m_client.cancel(requestId);
}

/*
 * Turns edits of a text document into the open, change and close notifications of a language
 * server. The constructor sends the whole text as version 1, and the tracker then gathers edits
 * while a single-shot timer waits for a pause. The timer and direct callers meet in flush(), which
 * empties the tracker into one notification. The client is held by reference and used again in the
 * destructor, so it must outlive this object.
 */
#include "features/lsp/lsp_document.h"

#include "features/lsp/lsp_client.h"
#include "features/lsp/lsp_types.h"
#include "features/lsp/text_change_tracker.h"

#include <QJsonArray>
#include <QTextDocument>

LspDocument::LspDocument(LspClient &client, const QString &path, QTextDocument &document, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_path(path)
    , m_uri(lsp::uriFromPath(path))
    , m_document(&document)
    , m_tracker(new TextChangeTracker(document, this))
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(defaultPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &LspDocument::flush);
    // Each edit restarts the timer, so with the default of 300 ms, edits at 0, 200 and 400 ms go
    // out together at about 700 ms.
    connect(m_tracker, &TextChangeTracker::changed, &m_pause, qOverload<>(&QTimer::start));
    m_client.notify(QStringLiteral("textDocument/didOpen"),
                    QJsonObject{{QStringLiteral("textDocument"),
                                 QJsonObject{{QStringLiteral("uri"), m_uri},
                                             {QStringLiteral("languageId"), QStringLiteral("tarvik")},
                                             {QStringLiteral("version"), m_version},
                                             {QStringLiteral("text"), TextChangeTracker::lspText(document)}}}});
}

LspDocument::~LspDocument()
{
    m_client.notify(QStringLiteral("textDocument/didClose"),
                    QJsonObject{{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), m_uri}}}});
}

bool LspDocument::isCurrent() const
{
    return !m_tracker->hasChanges();
}

void LspDocument::flush()
{
    // A direct call also ends the running wait, as its edits leave now. With nothing to send, the
    // version stays as it is.
    m_pause.stop();
    if (!m_tracker->hasChanges())
        return;
    QJsonArray changes;
    // The order matters: each range counts in the text left by the changes before it. A change
    // without a range replaces the whole text.
    for (const LspTextChange &change : m_tracker->takeChanges()) {
        QJsonObject object{{QStringLiteral("text"), change.text}};
        if (change.range)
            object.insert(QStringLiteral("range"), lsp::toJson(*change.range));
        changes.append(object);
    }
    ++m_version;
    m_client.notify(QStringLiteral("textDocument/didChange"),
                    QJsonObject{{QStringLiteral("textDocument"),
                                 QJsonObject{{QStringLiteral("uri"), m_uri}, {QStringLiteral("version"), m_version}}},
                                {QStringLiteral("contentChanges"), changes}});
}

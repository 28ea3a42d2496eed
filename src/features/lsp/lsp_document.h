#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class LspClient;
class QTextDocument;
class TextChangeTracker;

// Keeps a language server's copy of one open file equal to a QTextDocument:
// the whole text when it is opened (didOpen), then the edits as incremental
// changes (didChange), sent together once typing pauses or at once when a
// request needs the server to see the current text; didClose at the end.
class LspDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultPauseMs = 300;

    LspDocument(LspClient &client, const QString &path, QTextDocument &document, QObject *parent = nullptr);
    ~LspDocument() override;

    const QString &path() const { return m_path; }
    const QString &uri() const { return m_uri; }
    QTextDocument *document() const { return m_document; }
    // The version of the text the server was last sent.
    int version() const { return m_version; }
    // The server has the document's current text: no edit waits to be sent.
    bool isCurrent() const;

    // Sends the waiting edits now.
    void flush();
    // How long typing must pause before edits are sent.
    void setPauseMs(int milliseconds) { m_pause.setInterval(milliseconds); }

private:
    LspClient &m_client;
    QString m_path;
    QString m_uri;
    QPointer<QTextDocument> m_document;
    TextChangeTracker *m_tracker;
    int m_version = 1;
    QTimer m_pause;
};

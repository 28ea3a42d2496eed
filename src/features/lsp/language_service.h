#pragma once

#include "features/lsp/completion_model.h"
#include "features/lsp/diagnostic_marks.h"
#include "features/lsp/document_symbols.h"
#include "features/lsp/lsp_client.h"
#include "features/lsp/lsp_types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class LspDocument;
class ProblemsModel;
class QJsonArray;
class QTextDocument;

// Tarvik's language server (`tarvik lsp`) for the open project: it keeps the
// server's copies of the open files equal to their documents, collects the
// problems it reports, and asks it for completions, hovers, definitions and
// outlines. Without a server (missing, ended) every request answers nothing
// and the problems stay empty.
class LanguageService : public QObject
{
    Q_OBJECT

public:
    explicit LanguageService(QObject *parent = nullptr);
    ~LanguageService() override;

    // The server command; `tarvik lsp` found on the search path by default.
    void setServerCommand(const QString &program, const QStringList &arguments);
    // Starts a server for a project folder (and stops the one before); an
    // empty folder only stops it.
    void setProjectFolder(const QString &folder);
    const QString &projectFolder() const { return m_folder; }
    bool isAvailable() const { return m_client.isUsable(); }
    LspClient &client() { return m_client; }

    // The files open in the editor; each is sent to the server while it runs.
    void openDocument(const QString &path, QTextDocument &document);
    void closeDocument(const QString &path);
    bool isOpen(const QString &path) const { return m_documents.count(path) > 0; }
    QStringList openPaths() const;
    // The document of an open file, else nullptr.
    QTextDocument *documentOf(const QString &path) const;
    // The server's copy of an open file while the server runs, else nullptr.
    LspDocument *syncOf(const QString &path) const;
    // How long typing must pause before edits go to the server.
    void setPauseMs(int milliseconds);

    ProblemsModel &problems() const { return *m_problems; }
    // The problems of an open file, placed in its document; nullptr when it has none.
    const DiagnosticMarks *marksOf(const QString &path) const;

    // Requests about an open file; the handler runs once with the answer
    // (empty when the server has none or failed to answer) unless context is
    // gone first or the request was cancelled. They return the request's id,
    // or 0 when no server runs (then the handler never runs).
    int requestCompletion(const QString &path, int offset, QObject *context,
                          std::function<void(const QList<CompletionItem> &)> handler);
    int requestHover(const QString &path, int offset, QObject *context, std::function<void(const QString &)> handler);
    int requestDefinition(const QString &path, int offset, QObject *context,
                          std::function<void(const QList<LspLocation> &)> handler);
    int requestSymbols(const QString &path, QObject *context,
                       std::function<void(const QList<DocumentSymbol> &)> handler);
    void cancel(int requestId);

signals:
    // The problems of an open file changed (its marks and its rows).
    void diagnosticsChanged(const QString &path);
    // The server could not be started, or ended without being asked to.
    void unavailable(LspClient::Failure failure);

private:
    struct OpenFile
    {
        QPointer<QTextDocument> document;
        std::unique_ptr<LspDocument> sync;
        DiagnosticMarks marks;
        int reports = 0;    // reports of problems received, the last one wins
    };

    void startServer();
    QJsonObject initializeParams() const;
    void syncDocument(const QString &path, OpenFile &file);
    void onNotification(const QString &method, const QJsonObject &params);
    void onPublishDiagnostics(const QJsonObject &params);
    void readManyDiagnostics(const QString &path, const QJsonArray &items, int report, int version);
    // The file's latest report, for the text the server checked: the text is still the document's.
    OpenFile *fileOfReport(const QString &path, int report, int version);
    void onFailed(LspClient::Failure failure);
    void dropServerState();
    void setDiagnostics(const QString &path, OpenFile &file, const QList<LspDiagnostic> &diagnostics);
    int requestAt(const QString &method, const QString &path, int offset, QObject *context,
                  std::function<void(const QJsonValue &)> handler);
    QJsonObject documentParams(const QString &path) const;

    LspClient m_client;
    QString m_program;
    QStringList m_arguments;
    QString m_folder;
    int m_pauseMs;
    std::map<QString, OpenFile> m_documents;
    ProblemsModel *m_problems;
};

#pragma once

#include "features/lsp/lsp_types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QTextDocument;

// One edit as LSP describes it: a range of the text before the edit and the
// text put in its place; without a range, the whole text replaced.
struct LspTextChange
{
    std::optional<LspRange> range;
    QString text;
    friend bool operator==(const LspTextChange &, const LspTextChange &) = default;
};

// Turns the edits of a QTextDocument (its contentsChange signal, which comes
// after the edit) into LSP changes: positions in the document's UTF-16 code
// units, line breaks as line feeds. The lengths of the lines before each edit
// are kept, so the removed range can be placed although the document has
// changed already.
class TextChangeTracker : public QObject
{
    Q_OBJECT

public:
    explicit TextChangeTracker(QTextDocument &document, QObject *parent = nullptr);

    bool hasChanges() const { return !m_changes.isEmpty() || m_lost; }
    // The changes since the last call, in order; a single whole-text change
    // when an edit could not be followed.
    QList<LspTextChange> takeChanges();

    // The document's text as LSP gets it.
    static QString lspText(const QTextDocument &document);

signals:
    void changed();

private:
    void onContentsChange(int from, int charsRemoved, int charsAdded);
    void takeLineLengths();
    bool matchesDocument() const;

    QPointer<QTextDocument> m_document;
    QList<LspTextChange> m_changes;
    bool m_lost = false;            // send the whole text instead
    std::vector<int> m_lineLengths;
    qsizetype m_length = 0;         // of that text, line feeds included
};

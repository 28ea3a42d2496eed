#pragma once

#include <QAbstractListModel>
#include <QJsonValue>
#include <QList>
#include <QString>

// One name the server offers at a place.
struct CompletionItem
{
    QString label;
    int kind = 0;             // LSP's CompletionItemKind: 3 function, 6 variable, 7 class, 14 keyword, ...
    QString detail;           // parameters, a declared type
    QString documentation;    // a built-in's one-line description
    QString sortText;
    QString filterText;
    QString insertText;       // what accepting it writes in place of the word

    friend bool operator==(const CompletionItem &, const CompletionItem &) = default;
};

namespace completion {

// The items of a completion answer: a CompletionList or a bare array.
QList<CompletionItem> itemsFromJson(const QJsonValue &result);

// A word is letters, combining marks and digits of any script, and '_'; so
// "गन्ती" (with its vowel signs and virama) is one word.
bool isWordCharacter(char32_t codePoint);
// Where the word that ends at column of text begins (column when none does).
int wordStart(const QString &text, int column);
// The number of characters (code points) in text.
int codePointCount(QStringView text);

} // namespace completion

// The items of one completion answer that match the word being typed: those
// whose filter text (or label) begins with it, ignoring letter case, in the
// server's order (its sortText, then the label). One row is the current one,
// which Enter accepts. Rows answer the search list's roles (an icon for the
// item's kind, its detail at the trailing edge, the current row highlighted).
class CompletionModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<CompletionItem> items);
    void setPrefix(const QString &prefix);
    const QString &prefix() const { return m_prefix; }
    const CompletionItem &item(int row) const { return m_shown.at(row); }
    // The current row: -1 without rows; it stays on the first row when the
    // rows change, and moves within them without wrapping around.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    // The icon of an item's kind.
    static char16_t glyphOf(int kind);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void refilter(const QList<CompletionItem> &candidates);

    QList<CompletionItem> m_items;   // sorted
    QList<CompletionItem> m_shown;
    QString m_prefix;
    int m_current = -1;
};

/*
 * Turns a language server's completion answer into a sorted list filtered by prefix, and supplies
 * the text helpers that find where the word being completed begins. Parsed items go through
 * setItems, which keeps the full sorted list; setPrefix then derives the shown rows from it. Row
 * numbers mean positions among the shown rows, not in the full list. Both setters end in refilter,
 * which rebuilds the rows and puts the current row back on the first.
 */
#include "features/lsp/completion_model.h"

#include "core/icons.h"
#include "core/search_result_delegate.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <tuple>

namespace completion {

QList<CompletionItem> itemsFromJson(const QJsonValue &result)
{
    // A null answer, or an object without an items array, converts to an empty array and so gives
    // no items.
    const QJsonArray array =
        result.isArray() ? result.toArray() : result.toObject().value(QStringLiteral("items")).toArray();
    QList<CompletionItem> items;
    items.reserve(array.size());
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        CompletionItem item;
        item.label = object.value(QStringLiteral("label")).toString();
        // The label is the fallback for the sort, filter and insert texts below, so an item
        // without one is dropped.
        if (item.label.isEmpty())
            continue;
        item.kind = object.value(QStringLiteral("kind")).toInt();
        item.detail = object.value(QStringLiteral("detail")).toString();
        const QJsonValue documentation = object.value(QStringLiteral("documentation"));
        // Documentation comes either as a plain string or as an object that holds the text under
        // "value".
        item.documentation = documentation.isString()
            ? documentation.toString()
            : documentation.toObject().value(QStringLiteral("value")).toString();
        item.sortText = object.value(QStringLiteral("sortText")).toString(item.label);
        item.filterText = object.value(QStringLiteral("filterText")).toString(item.label);
        const QJsonObject edit = object.value(QStringLiteral("textEdit")).toObject();
        // An edit's new text wins over insertText, and the label is the last resort.
        item.insertText = edit.contains(QStringLiteral("newText"))
            ? edit.value(QStringLiteral("newText")).toString()
            : object.value(QStringLiteral("insertText")).toString(item.label);
        items.append(item);
    }
    return items;
}

bool isWordCharacter(char32_t codePoint)
{
    if (codePoint == U'_')
        return true;
    // Of the number categories only decimal digits count, so '²' ends a word.
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
        return true;
    default:
        return false;
    }
}

int wordStart(const QString &text, int column)
{
    // In "foo.bar", column 7 steps back over three letters to 4, while column 4 stays at 4 because
    // a '.' precedes it.
    int start = std::clamp(column, 0, int(text.size()));
    while (start > 0) {
        // A letter outside the Basic Multilingual Plane is a surrogate pair.
        const bool pair = start >= 2 && text.at(start - 1).isLowSurrogate() && text.at(start - 2).isHighSurrogate();
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(text.at(start - 2), text.at(start - 1))
                                        : char32_t(text.at(start - 1).unicode());
        if (!isWordCharacter(codePoint))
            break;
        start -= pair ? 2 : 1;
    }
    return start;
}

int codePointCount(QStringView text)
{
    // Converting to UCS-4 joins surrogate pairs, so a letter that takes two UTF-16 units counts
    // once.
    return int(text.toUcs4().size());
}

} // namespace completion

void CompletionModel::setItems(QList<CompletionItem> items)
{
    // Items equal in both keys keep the order in which the server sent them.
    std::stable_sort(items.begin(), items.end(), [](const CompletionItem &a, const CompletionItem &b) {
        return std::tie(a.sortText, a.label) < std::tie(b.sortText, b.label);
    });
    m_items = std::move(items);
    // The last prefix still applies to the new items until setPrefix changes it.
    refilter(m_items);
}

// A longer prefix can only narrow the list: only the shown rows are looked at
// again, so typing on in a long list stays cheap.
void CompletionModel::setPrefix(const QString &prefix)
{
    if (prefix == m_prefix)
        return;
    // Going from "fo" to "foo" narrows; going back to "fo" must start again from the full list.
    const bool narrows = prefix.startsWith(m_prefix, Qt::CaseInsensitive);
    m_prefix = prefix;
    // The copy matters: refilter clears m_shown before it reads the candidates.
    refilter(narrows ? QList<CompletionItem>(m_shown) : m_items);
}

void CompletionModel::refilter(const QList<CompletionItem> &candidates)
{
    beginResetModel();
    m_shown.clear();
    for (const CompletionItem &item : candidates) {
        if (item.filterText.startsWith(m_prefix, Qt::CaseInsensitive))
            m_shown.append(item);
    }
    m_current = m_shown.isEmpty() ? -1 : 0;
    endResetModel();
}

void CompletionModel::setCurrentRow(int row)
{
    if (m_shown.isEmpty())
        return;
    // With ten rows, a page of 8 down from row 7 asks for 15 and lands on 9.
    row = std::clamp(row, 0, int(m_shown.size()) - 1);
    if (row == m_current)
        return;
    // Both rows change their highlight, and m_current is already new when the views ask for it.
    const int old = std::exchange(m_current, row);
    emit dataChanged(index(old), index(old));
    emit dataChanged(index(row), index(row));
}

char16_t CompletionModel::glyphOf(int kind)
{
    switch (kind) {
    case 2:   // method
    case 3:   // function
    case 4:   // constructor
        return icons::functions;
    case 5:   // field
        return icons::label;
    case 6:   // variable
        return icons::abc;
    case 7:   // class
        return icons::dataObject;
    case 14:  // keyword
        return icons::key;
    case 21:  // constant
        return icons::lock;
    default:
        return icons::code;
    }
}

int CompletionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant CompletionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CompletionItem &item = m_shown.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.label;
    case Qt::ToolTipRole:
        return item.documentation.isEmpty() ? QVariant() : item.documentation;
    case search_result_roles::glyph:
        return int(glyphOf(item.kind));
    case search_result_roles::trailing:
        return item.detail;
    case search_result_roles::highlighted:
        return index.row() == m_current;
    default:
        return {};
    }
}

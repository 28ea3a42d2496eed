#pragma once

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

namespace test_editing {

// Replaces [start, end) of the document with text, as typing or pasting does.
inline void edit(QTextDocument &document, int start, int end, const QString &text)
{
    QTextCursor cursor(&document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

} // namespace test_editing

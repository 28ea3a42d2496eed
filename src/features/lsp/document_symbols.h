#pragma once

#include "features/lsp/lsp_types.h"

#include <QJsonValue>
#include <QList>
#include <QString>

// One declaration in a file's outline: a function, a class or a member.
struct DocumentSymbol
{
    QString name;
    QString detail;          // parameters and return type, a field's type
    int kind = 0;            // LSP's SymbolKind: 5 class, 6 method, 8 field, 9 constructor, 12 function
    QString container;       // the class of a member, else empty
    LspRange range;          // the whole declaration
    LspPosition place;       // where its name begins

    friend bool operator==(const DocumentSymbol &, const DocumentSymbol &) = default;
};

namespace document_symbols {

// The outline in source order, members after their class: from DocumentSymbol
// trees or a flat SymbolInformation list.
QList<DocumentSymbol> fromJson(const QJsonValue &result);

// The symbols whose name (or container.name) contains query, ignoring letter
// case, in their order; all of them for an empty query.
QList<DocumentSymbol> matching(const QList<DocumentSymbol> &symbols, const QString &query);

} // namespace document_symbols

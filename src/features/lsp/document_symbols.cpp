/*
 * Flattens the server's outline, nested or already flat, into one list of symbols and filters that
 * list by a typed query. Each symbol carries its container's name, which takes the place of the
 * lost nesting and lets a query match a qualified name.
 */
#include "features/lsp/document_symbols.h"

#include <QJsonArray>
#include <QJsonObject>

namespace document_symbols {

namespace {

// Depth first, a parent before its children. The container is the direct parent's name, not the
// full path: for A holding b holding c, the entries are A, b in A, and c in b.
void appendTree(QList<DocumentSymbol> &symbols, const QJsonObject &object, const QString &container)
{
    DocumentSymbol symbol;
    symbol.name = object.value(QStringLiteral("name")).toString();
    symbol.detail = object.value(QStringLiteral("detail")).toString();
    symbol.kind = object.value(QStringLiteral("kind")).toInt();
    symbol.container = container;
    symbol.range = lsp::rangeFromJson(object.value(QStringLiteral("range")));
    // Without a selectionRange the start of the whole declaration stands in for the name's place.
    symbol.place = object.contains(QStringLiteral("selectionRange"))
        ? lsp::rangeFromJson(object.value(QStringLiteral("selectionRange"))).start
        : symbol.range.start;
    symbols.append(symbol);
    for (const QJsonValue &child : object.value(QStringLiteral("children")).toArray())
        appendTree(symbols, child.toObject(), symbol.name);
}

DocumentSymbol fromInformation(const QJsonObject &object)
{
    DocumentSymbol symbol;
    symbol.name = object.value(QStringLiteral("name")).toString();
    symbol.kind = object.value(QStringLiteral("kind")).toInt();
    symbol.container = object.value(QStringLiteral("containerName")).toString();
    symbol.range = lsp::rangeFromJson(object.value(QStringLiteral("location")).toObject().value(QStringLiteral("range")));
    symbol.place = symbol.range.start;
    return symbol;
}

} // namespace

QList<DocumentSymbol> fromJson(const QJsonValue &result)
{
    QList<DocumentSymbol> symbols;
    for (const QJsonValue &value : result.toArray()) {
        const QJsonObject object = value.toObject();
        // Only the flat form has a location, and the form is decided for each element.
        if (object.contains(QStringLiteral("location")))
            symbols.append(fromInformation(object));
        else
            appendTree(symbols, object, QString());
    }
    return symbols;
}

QList<DocumentSymbol> matching(const QList<DocumentSymbol> &symbols, const QString &query)
{
    const QString needle = query.trimmed();
    QList<DocumentSymbol> matched;
    for (const DocumentSymbol &symbol : symbols) {
        // A member area of Shape is found by "AREA" as well as by "shape.a".
        const QString qualified = symbol.container.isEmpty() ? symbol.name : symbol.container + u'.' + symbol.name;
        if (qualified.contains(needle, Qt::CaseInsensitive))
            matched.append(symbol);
    }
    return matched;
}

} // namespace document_symbols

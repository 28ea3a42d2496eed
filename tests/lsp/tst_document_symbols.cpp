/*
 * Checks how a server's JSON outline becomes a flat list of symbols, and how that list is filtered
 * by a query. Both tests turn their result into plain strings with names(), so that a row can
 * state what it expects as a short list. The input is written out in the test, so no server takes
 * part.
 */
#include "features/lsp/document_symbols.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Joins container and name with a dot, as in जनावर.बोल; a symbol without a container shows its
// bare name.
QStringList names(const QList<DocumentSymbol> &symbols)
{
    QStringList shown;
    for (const DocumentSymbol &symbol : symbols)
        shown.append(symbol.container.isEmpty() ? symbol.name : symbol.container + u'.' + symbol.name);
    return shown;
}

} // namespace

class TstDocumentSymbols : public QObject
{
    Q_OBJECT

private slots:
    void outlines_data();
    void outlines();
    void matching_data();
    void matching();
};

// Qt Test runs outlines() once for each row added here. The column names and types must match
// those in its QFETCH lines.
void TstDocumentSymbols::outlines_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<LspPosition>("lastPlace");

    // The last symbol's range starts at 7:0 and its selectionRange at 7:6. Expecting 7:6 shows
    // that the place is that of the name, not of the whole declaration.
    QTest::newRow("trees: members after their class")
        << QByteArray(R"json([{"name":"जनावर","kind":5,"range":{"start":{"line":0,"character":0},"end":{"line":5,"character":6}},
                                "selectionRange":{"start":{"line":0,"character":7},"end":{"line":0,"character":12}},
                                "children":[{"name":"बोल","kind":6,"range":{"start":{"line":2,"character":4},"end":{"line":4,"character":10}},
                                             "selectionRange":{"start":{"line":2,"character":10},"end":{"line":2,"character":13}}}]},
                               {"name":"मुख्य","kind":12,"range":{"start":{"line":7,"character":0},"end":{"line":9,"character":6}},
                                "selectionRange":{"start":{"line":7,"character":6},"end":{"line":7,"character":11}}}])json")
        << QStringList{"जनावर", "जनावर.बोल", "मुख्य"} << LspPosition{7, 6};
    // There are no children and no selectionRange here: containerName supplies the part before the
    // dot, and the place is the start of the location's range, 2:4.
    QTest::newRow("a flat list with containers")
        << QByteArray(R"json([{"name":"जनावर","kind":5,"location":{"uri":"file:///a.tvk","range":{"start":{"line":0,"character":0},"end":{"line":5,"character":6}}}},
                               {"name":"बोल","kind":6,"containerName":"जनावर","location":{"uri":"file:///a.tvk","range":{"start":{"line":2,"character":4},"end":{"line":4,"character":10}}}}])json")
        << QStringList{"जनावर", "जनावर.बोल"} << LspPosition{2, 4};
}

void TstDocumentSymbols::outlines()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, names);
    QFETCH(LspPosition, lastPlace);
    const QList<DocumentSymbol> symbols = document_symbols::fromJson(QJsonDocument::fromJson(answer).array());
    // The fetched variable hides the helper of the same name, hence the leading colons.
    QCOMPARE(::names(symbols), names);
    // last() needs a list that is not empty. The comparison above has already returned from the
    // test if the names differ, and no row expects an empty list.
    QCOMPARE(symbols.last().place, lastPlace);
}

void TstDocumentSymbols::matching_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("empty: all") << QString() << QStringList{"जनावर", "जनावर.बोल", "Main"};
    QTest::newRow("a class name finds its members too") << QStringLiteral("जनावर") << QStringList{"जनावर", "जनावर.बोल"};
    // The query spans the dot and starts inside the class name, so it is looked for anywhere in
    // the joined text and not only at its beginning.
    QTest::newRow("class and member") << QStringLiteral("र.बो") << QStringList{"जनावर.बोल"};
    QTest::newRow("letter case ignored") << QStringLiteral("main") << QStringList{"Main"};
}

void TstDocumentSymbols::matching()
{
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    // Only the method has a container. The places stay at their defaults, because names() does not
    // read them.
    const QList<DocumentSymbol> all{{QStringLiteral("जनावर"), {}, 5, {}, {}, {}},
                                    {QStringLiteral("बोल"), {}, 6, QStringLiteral("जनावर"), {}, {}},
                                    {QStringLiteral("Main"), {}, 12, {}, {}, {}}};
    QCOMPARE(::names(document_symbols::matching(all, query)), names);
}

// No application object is made: parsing and filtering need neither an event loop nor a window.
QTEST_APPLESS_MAIN(TstDocumentSymbols)
#include "tst_document_symbols.moc"

/*
 * Checks the three steps that lead from a server's completion answer to the rows of a popup:
 * finding where the typed word starts, turning JSON into CompletionItem values, and sorting and
 * filtering these in CompletionModel. Each step has a table of named rows and one function that
 * runs for every row. No server or editor is involved, since the inputs are plain strings, JSON
 * and items.
 */
#include "features/lsp/completion_model.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

CompletionItem item(const QString &label, const QString &sortText)
{
    // The filter and insert texts repeat the label, which is also what the parser is expected to
    // fall back to when an answer gives neither. Tests that expect something else overwrite the
    // field.
    CompletionItem result;
    result.label = label;
    result.sortText = sortText;
    result.filterText = label;
    result.insertText = label;
    return result;
}

QStringList labels(const CompletionModel &model)
{
    QStringList shown;
    // Reads the rows through the display role in model order, so a comparison checks sorting and
    // filtering together.
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.index(row).data().toString());
    return shown;
}

} // namespace

class TstCompletionModel : public QObject
{
    Q_OBJECT

private slots:
    void wordStart_data();
    void wordStart();
    void itemsFromAnswers_data();
    void itemsFromAnswers();
    void filtersByTheTypedWord_data();
    void filtersByTheTypedWord();
};

void TstCompletionModel::wordStart_data()
{
    // Positions count UTF-16 units, as QString does. Vowel signs and the virama are units of their
    // own, and a character outside the BMP takes two, so the word after the emoji starts at 2.
    QTest::addColumn<QString>("line");  // "|" marks the caret
    QTest::addColumn<int>("start");

    QTest::newRow("a Latin word") << QStringLiteral("print na|") << 6;
    QTest::newRow("Devanagari with vowel signs and virama") << QStringLiteral("लेख गन्ती|") << 4;
    QTest::newRow("digits and underscore belong to it") << QStringLiteral("x = मान_२3|") << 4;
    QTest::newRow("a dot ends it") << QStringLiteral("यो.नाम|") << 3;
    QTest::newRow("a bracket ends it") << QStringLiteral("जोड(क|") << 4;
    QTest::newRow("only the part before the caret") << QStringLiteral("गन|्ती") << 0;
    QTest::newRow("no word before the caret") << QStringLiteral("लेख |") << 4;
    QTest::newRow("a letter outside the BMP (a surrogate pair)") << QStringLiteral("a 𝑥y|") << 2;
    QTest::newRow("an emoji is no letter") << QStringLiteral("😀ab|") << 2;
}

void TstCompletionModel::wordStart()
{
    QFETCH(QString, line);
    QFETCH(int, start);
    // The marker is removed before the call, and its index then equals the caret position. Text
    // after it stays in the line, so the function has to ignore what follows the caret.
    const int caret = int(line.indexOf(u'|'));
    line.remove(caret, 1);
    QCOMPARE(completion::wordStart(line, caret), start);
}

void TstCompletionModel::itemsFromAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<CompletionItem>>("items");

    CompletionItem count = item(QStringLiteral("गन्ती"), QStringLiteral("0गन्ती"));
    count.kind = 6;
    count.detail = QStringLiteral("पूर्णाङ्क");
    // The shared edit range has no text of its own, so the inserted text is still the label.
    QTest::newRow("a list with its edit range given once")
        << QByteArray(R"json({"isIncomplete":false,"itemDefaults":{"editRange":{"start":{"line":0,"character":4},"end":{"line":0,"character":6}}},
                          "items":[{"label":"गन्ती","kind":6,"detail":"पूर्णाङ्क","sortText":"0गन्ती"}]})json")
        << QList<CompletionItem>{count};
    // This item has no sortText, so its label is expected there. The inserted text comes from
    // textEdit.newText, and the documentation is the value inside the markup object. The second
    // array entry has no label and must be dropped.
    CompletionItem length = item(QStringLiteral("लम्बाइ"), QStringLiteral("लम्बाइ"));
    length.kind = 3;
    length.documentation = QStringLiteral("संख्या दिन्छ।");
    length.insertText = QStringLiteral("लम्बाइ()");
    QTest::newRow("a bare array, an item's own edit and markup documentation")
        << QByteArray(R"json([{"label":"लम्बाइ","kind":3,"documentation":{"kind":"plaintext","value":"संख्या दिन्छ।"},
                           "textEdit":{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":1}},"newText":"लम्बाइ()"}},
                          {"kind":14}])json")
        << QList<CompletionItem>{length};
    QTest::newRow("no answer") << QByteArray("null") << QList<CompletionItem>{};
}

void TstCompletionModel::itemsFromAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QList<CompletionItem>, items);
    // The three forms of an answer are told apart here: the word null becomes a null QJsonValue,
    // and otherwise the top level decides between an array and an object.
    const QJsonValue result = answer == "null" ? QJsonValue() : QJsonDocument::fromJson(answer).isArray()
            ? QJsonValue(QJsonDocument::fromJson(answer).array())
            : QJsonValue(QJsonDocument::fromJson(answer).object());
    QCOMPARE(completion::itemsFromJson(result), items);
}

void TstCompletionModel::filtersByTheTypedWord_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("shown");

    // The order comes from sortText: the two items with "0" first, then the two with "1", then
    // "4गर".
    QTest::newRow("no prefix: all, in the server's groups") << QString()
                                                            << QStringList{"गणना", "गन्ती", "Name", "name2", "गर"};
    QTest::newRow("a Devanagari prefix") << QStringLiteral("गन") << QStringList{"गन्ती"};
    QTest::newRow("a shorter one") << QStringLiteral("ग") << QStringList{"गणना", "गन्ती", "गर"};
    // The case is ignored for matching only; the labels keep their own spelling.
    QTest::newRow("Latin letters ignore case") << QStringLiteral("NA") << QStringList{"Name", "name2"};
    QTest::newRow("nothing matches") << QStringLiteral("क्ष") << QStringList{};
}

void TstCompletionModel::filtersByTheTypedWord()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, shown);
    CompletionModel model;
    // The items are given out of order, with sort texts starting 4, 1, 0, 1, 0, so the expected
    // lists can only come out right if the model sorts them.
    model.setItems({item(QStringLiteral("गर"), QStringLiteral("4गर")), item(QStringLiteral("name2"), QStringLiteral("1name2")),
                    item(QStringLiteral("गन्ती"), QStringLiteral("0गन्ती")), item(QStringLiteral("Name"), QStringLiteral("1Name")),
                    item(QStringLiteral("गणना"), QStringLiteral("0गणना"))});
    model.setPrefix(prefix);
    QCOMPARE(labels(model), shown);
}

// Neither the model nor the parsing functions need an application object here, so the test runs
// without one.
QTEST_APPLESS_MAIN(TstCompletionModel)
#include "tst_completion_model.moc"

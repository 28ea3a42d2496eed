/*
 * Checks that document edits, turned into text changes for a language server, rebuild the
 * document's text when replayed. applyChanges() plays the server: it starts from the text taken
 * before the tracker was attached and applies the changes in order, and the result must equal
 * lspText() of the edited document. The cases are a table of edits, a long run of random ones, and
 * a test that changes are handed out once.
 */
#include "features/lsp/text_change_tracker.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

// Lets edit functions travel through the test table, whose columns need a type known to the
// meta-object system.
Q_DECLARE_METATYPE(std::function<void(QTextDocument &)>)

namespace {

using Edit = std::function<void(QTextDocument &)>;

// What a server does with the changes: each range is found in the text as
// the changes before it left it (lines split at line feeds).
QString applyChanges(QString text, const QList<LspTextChange> &changes)
{
    for (const LspTextChange &change : changes) {
        // A change without a range carries the whole text; those after it apply to that new text.
        if (!change.range) {
            text = change.text;
            continue;
        }
        // Turns a line and character into an index by skipping one line feed per line: with "ab"
        // and "cd" on two lines, 1:1 skips to index 3 and gives 4. The capture is by reference, so
        // each change sees the text the last one left.
        const auto offset = [&text](LspPosition position) {
            qsizetype at = 0;
            for (int line = 0; line < position.line; ++line)
                at = text.indexOf(u'\n', at) + 1;
            const qsizetype lineEnd = text.indexOf(u'\n', at) < 0 ? text.size() : text.indexOf(u'\n', at);
            return std::min(at + position.character, lineEnd);
        };
        const qsizetype start = offset(change.range->start);
        // The end is looked up before replace() alters the text, so both ends refer to the same
        // state.
        text.replace(start, offset(change.range->end) - start, change.text);
    }
    return text;
}

Edit replace(int position, int removed, const QString &inserted)
{
    // Captured by value, since the function runs after the arguments are gone.
    return [=](QTextDocument &document) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
        cursor.insertText(inserted);
    };
}

bool allIncremental(const QList<LspTextChange> &changes)
{
    return std::all_of(changes.cbegin(), changes.cend(), [](const LspTextChange &change) { return change.range.has_value(); });
}

} // namespace

class TstTextChangeTracker : public QObject
{
    Q_OBJECT

private slots:
    void editsBecomeChanges_data();
    void editsBecomeChanges();
    void randomEditsStayInStep();
    void changesAreTakenOnce();
};

void TstTextChangeTracker::editsBecomeChanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("incremental");

    const QString program = QStringLiteral("कार्य जोड(पूर्णाङ्क क)\n    फर्काऊ क + १\nअन्त्य\n");
    QTest::newRow("a letter typed") << program << replace(5, 0, QStringLiteral("x")) << true;
    QTest::newRow("a consonant and its vowel sign") << program << replace(28, 0, QStringLiteral("कि")) << true;
    QTest::newRow("a line break typed") << program << replace(10, 0, QStringLiteral("\n")) << true;
    QTest::newRow("a deletion across a line break") << program << replace(20, 8, QString()) << true;
    QTest::newRow("three lines replaced by two") << program << replace(3, 36, QStringLiteral("ab\ncd")) << true;
    QTest::newRow("the last character deleted") << program << replace(int(program.size()) - 1, 1, QString()) << true;
    QTest::newRow("an emoji (two code units)") << program << replace(6, 0, QStringLiteral("😀")) << true;
    QTest::newRow("an emoji removed") << QStringLiteral("a😀b") << replace(1, 2, QString()) << true;
    QTest::newRow("into an empty text") << QString() << replace(0, 0, QStringLiteral("लेख\n\n")) << true;
    QTest::newRow("everything removed") << program << replace(0, int(program.size()), QString()) << true;
    // The second position counts the two line breaks just inserted: 30 here is 28 in the first
    // text.
    QTest::newRow("two edits in one block") << program << Edit([](QTextDocument &document) {
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        cursor.setPosition(2);
        cursor.insertText(QStringLiteral("\n\n"));
        cursor.setPosition(30);
        cursor.deletePreviousChar();
        cursor.endEditBlock();
    }) << true;
    // The text ends as it began, yet hasChanges() must hold and the changes must replay to that
    // same text.
    QTest::newRow("undo of a pasted paragraph") << program << Edit([](QTextDocument &document) {
        replace(12, 3, QStringLiteral("एक\nदुई\nतीन"))(document);
        document.undo();
    }) << true;
    // False only drops the demand for ranges; the replayed text must still match.
    QTest::newRow("the whole text set") << program << Edit([](QTextDocument &document) {
        document.setPlainText(QStringLiteral("नयाँ\nपाठ"));
    }) << false;
}

void TstTextChangeTracker::editsBecomeChanges()
{
    QFETCH(QString, text);
    QFETCH(Edit, edit);
    QFETCH(bool, incremental);

    QTextDocument document;
    document.setPlainText(text);
    const QString before = TextChangeTracker::lspText(document);
    // Attached after the text is set, so loading it is not counted as an edit.
    TextChangeTracker tracker(document);
    edit(document);

    QVERIFY(tracker.hasChanges());
    const QList<LspTextChange> changes = tracker.takeChanges();
    QCOMPARE(applyChanges(before, changes), TextChangeTracker::lspText(document));
    if (incremental)
        QVERIFY(allIncremental(changes));
}

// Many small edits anywhere, of Devanagari, line breaks and surrogate pairs,
// sent in batches as typing pauses would send them.
void TstTextChangeTracker::randomEditsStayInStep()
{
    const QStringList pieces{QStringLiteral("क"), QStringLiteral("ि"), QStringLiteral("\n"), QStringLiteral("ab"),
                             QStringLiteral("😀"), QStringLiteral("    "), QStringLiteral("राख x = 1\n"),
                             QStringLiteral("\n\n")};
    // A fixed seed gives the same edits on every run, so a failure can be repeated.
    QRandomGenerator random(19);
    QTextDocument document;
    document.setPlainText(QStringLiteral("लेख \"नमस्ते\"\nराख क = 1\n"));
    QString serverText = TextChangeTracker::lspText(document);
    TextChangeTracker tracker(document);
    for (int batch = 0; batch < 60; ++batch) {
        for (int i = 0; i < 8; ++i) {
            // characterCount() includes the closing paragraph separator, which no caret can pass.
            const int size = document.characterCount() - 1;
            int position = random.bounded(size + 1);
            QTextCursor cursor(&document);
            cursor.setPosition(position);
            // Never inside a surrogate pair, as no caret can be.
            cursor.movePosition(QTextCursor::NextCharacter);
            cursor.movePosition(QTextCursor::PreviousCharacter);
            position = cursor.position();
            // Selects up to three code units to be replaced, fewer at the end of the text.
            cursor.setPosition(std::min(size, position + int(random.bounded(4))), QTextCursor::KeepAnchor);
            cursor.insertText(pieces.at(random.bounded(int(pieces.size()))));
        }
        const QList<LspTextChange> changes = tracker.takeChanges();
        QVERIFY(allIncremental(changes));
        // The copy is carried from batch to batch, so each batch builds on the replay of the last.
        serverText = applyChanges(serverText, changes);
        QCOMPARE(serverText, TextChangeTracker::lspText(document));
    }
}

void TstTextChangeTracker::changesAreTakenOnce()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("abc"));
    TextChangeTracker tracker(document);
    QSignalSpy changed(&tracker, &TextChangeTracker::changed);
    replace(1, 1, QStringLiteral("x"))(document);
    // Replacing a selection both removes and inserts, yet it is signalled once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tracker.takeChanges(),
             (QList<LspTextChange>{{LspRange{{0, 1}, {0, 2}}, QStringLiteral("x")}}));
    QVERIFY(!tracker.hasChanges());
    QVERIFY(tracker.takeChanges().isEmpty());
}

QTEST_MAIN(TstTextChangeTracker)
#include "tst_text_change_tracker.moc"

/*
 * Tests the service that stands between text documents and the language server, mostly with the
 * real server process. A test opens a document under a path, edits it through a cursor and waits
 * until the service has marks for that path, or has them no more. It then compares the marked
 * ranges with pieces of the text, and the problems model with the marks. Other tests ask for
 * completion, hover, definition and outline, whose answers come later through callbacks. The rest
 * cover a server that cannot start, one that dies, and a file that is closed.
 */
#include "features/lsp/language_service.h"
#include "features/lsp/lsp_document.h"
#include "features/lsp/problems_model.h"

#include "process_probe.h"
#include "tarvik_server.h"

#include <QDir>
#include <QPlainTextDocumentLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <optional>

// Lets the failure travel in a QVariant, so that the tests can read it from a recorded signal with
// value().
Q_DECLARE_METATYPE(LspClient::Failure)

namespace {

constexpr int patienceMs = 15000;

// A range as a piece of a text: where it starts and what it covers.
struct Piece
{
    int start = 0;
    QString text;
    friend bool operator==(const Piece &, const Piece &) = default;
};

// No marks at all gives an empty list, so callers may pass the result of marksOf() unchecked. An
// empty range gives a piece with an empty text, which still records where it starts.
QList<Piece> markedPieces(const DiagnosticMarks *marks, const QTextDocument &document)
{
    QList<Piece> pieces;
    if (!marks)
        return pieces;
    // A block break counts as one character both here and in document positions, so the ranges can
    // index this string directly.
    const QString text = document.toPlainText();
    for (const TextRange range : marks->ranges())
        pieces.append({range.start, text.mid(range.start, range.end - range.start)});
    return pieces;
}

// Qt Test finds this overload by the argument's type and uses it to print pieces that differ. It
// frees the result with delete[], so the text is copied with qstrdup() and does not point into the
// temporary byte array.
char *toString(const Piece &piece)
{
    return qstrdup(QStringLiteral("%1 \"%2\"").arg(piece.start).arg(piece.text).toUtf8().constData());
}

} // namespace

// Needed for the test data column of this type. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Piece>)

class TstLanguageService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void problemsOfABrokenFile_data();
    void problemsOfABrokenFile();
    void editsBreakAndRepair();
    void problemsOfAnOlderTextAreDropped();
    void marksMoveWithEdits();
    void manyProblemsAreReadAside();
    void completionOffersNamesInScope();
    void hoverDefinitionAndOutline();
    void withoutAServer();
    void aServerThatEndsTakesItsProblems();
    void closingAFileDropsItsProblems();

private:
    QTextDocument *newDocument(const QString &text);
    QString pathOf(const QString &name) const { return QDir::toNativeSeparators(m_dir->filePath(name)); }
    // True once the path has marks (present) or has none (not present), false when the time runs
    // out. Waiting for none succeeds at once if there were none yet, so it proves something only
    // after problems have been seen.
    bool waitForProblems(const QString &path, bool present);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LanguageService> m_service;
    // Owned here. Deleted in cleanup(), after the service that was given them.
    QList<QTextDocument *> m_documents;
};

void TstLanguageService::initTestCase()
{
    QVERIFY2(tarvik_server::isBuilt(), qPrintable(tarvik_server::program()));
}

void TstLanguageService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_service = std::make_unique<LanguageService>();
    m_service->setServerCommand(tarvik_server::program(), {QStringLiteral("lsp")});
    // A short pause, so that edits go out soon. Tests that must hold an edit back set a long one.
    m_service->setPauseMs(20);
    m_service->setProjectFolder(m_dir->path());
}

void TstLanguageService::cleanup()
{
    // The service goes before the documents it was opened with. Exchanging the list for an empty
    // one leaves no dangling pointers for the next test.
    m_service.reset();
    qDeleteAll(std::exchange(m_documents, {}));
    m_dir.reset();
}

QTextDocument *TstLanguageService::newDocument(const QString &text)
{
    auto *document = new QTextDocument;
    // The layout type that plain text editors use, so no widget is needed. The document is its
    // parent and deletes it.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    document->setPlainText(text);
    m_documents.append(document);
    return document;
}

bool TstLanguageService::waitForProblems(const QString &path, bool present)
{
    return QTest::qWaitFor([&] { return (m_service->marksOf(path) != nullptr) == present; }, patienceMs);
}

void TstLanguageService::problemsOfABrokenFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Piece>>("underlined");

    // लेख takes three code units and the space one, so the opening quote is at 4. The mark runs
    // from there to the end of the text.
    QTest::newRow("an unclosed text") << QStringLiteral("लेख \"नमस्ते") << QList<Piece>{{4, QStringLiteral("\"नमस्ते")}};
    // The missing expression is marked on the line break after "+": an
    // empty range at the line's end.
    QTest::newRow("a missing expression") << QStringLiteral("लेख (1 +\nलेख 2\n") << QList<Piece>{{8, QString()}};
    // The first line takes ten units with its break. On the second, लेख fills 10 to 12 and क is at
    // 14, which puts $ at 16 and the 2 at 18.
    QTest::newRow("two errors on the second line")
        << QStringLiteral("राख क = 1\nलेख क $ 2\n")
        << QList<Piece>{{16, QStringLiteral("$")}, {18, QStringLiteral("2")}};
}

// The ranges are exactly the server's, in the document's code units.
void TstLanguageService::problemsOfABrokenFile()
{
    QFETCH(QString, text);
    QFETCH(QList<Piece>, underlined);

    const QString path = pathOf(QStringLiteral("त्रुटि.tvk"));
    // Set up before the document is opened, so that the first change is recorded.
    QSignalSpy changed(m_service.get(), &LanguageService::diagnosticsChanged);
    QTextDocument *document = newDocument(text);
    m_service->openDocument(path, *document);
    QVERIFY(waitForProblems(path, true));
    QCOMPARE(markedPieces(m_service->marksOf(path), *document), underlined);
    QCOMPARE(changed.first().at(0).toString(), path);

    const ProblemsModel &problems = m_service->problems();
    // The model has one row for each marked range, and all of them count as errors.
    QCOMPARE(problems.rowCount(), underlined.size());
    QCOMPARE(problems.errorCount(), underlined.size());
    QCOMPARE(problems.location(0).path, path);
    const QModelIndex first = problems.index(0);
    QCOMPARE(first.data(ProblemsModel::fileNameRole).toString(), QStringLiteral("त्रुटि.tvk"));
    QVERIFY(!first.data(Qt::DisplayRole).toString().isEmpty());
    // The text shown in the list and the message at the mark are the same. This has to hold for
    // the empty range at 8 too, which covers no character.
    QCOMPARE(m_service->marksOf(path)->messageAt(underlined.first().start), first.data(Qt::DisplayRole).toString());
}

// Typing sends only the change; once typing pauses the problems follow.
void TstLanguageService::editsBreakAndRepair()
{
    const QString path = pathOf(QStringLiteral("जोड.tvk"));
    QTextDocument *document = newDocument(QStringLiteral("राख क = 1\nलेख क\n"));
    // The opened text has no problems, so no marks will appear to wait for. The arriving report is
    // the only sign that it has been checked.
    QSignalSpy notifications(&m_service->client(), &LspClient::notificationReceived);
    m_service->openDocument(path, *document);
    QVERIFY(notifications.wait(patienceMs));  // the check of the opened text
    QVERIFY(!m_service->marksOf(path));

    QTextCursor cursor(document);
    cursor.setPosition(8);  // after "राख क = "
    cursor.insertText(QStringLiteral("("));
    QVERIFY(waitForProblems(path, true));
    QCOMPARE(m_service->problems().location(0).range.start, (LspPosition{0, 10}));
    // The edit reached the server as a new version of the same open document.
    QVERIFY(m_service->syncOf(path)->version() > 1);

    // Undoing is an edit like any other: it is sent after the pause, and the next report clears
    // both the marks and the list.
    document->undo();
    QVERIFY(waitForProblems(path, false));
    QCOMPARE(m_service->problems().rowCount(), 0);
}

// The server's answer for a text the user has changed since is not shown.
void TstLanguageService::problemsOfAnOlderTextAreDropped()
{
    const QString path = pathOf(QStringLiteral("पुरानो.tvk"));
    QTextDocument *document = newDocument(QStringLiteral("लेख 1\n"));
    // Longer than the test ever waits, so an edit leaves only through flush().
    m_service->setPauseMs(60000);
    m_service->openDocument(path, *document);
    QSignalSpy notifications(&m_service->client(), &LspClient::notificationReceived);
    QVERIFY(notifications.wait(patienceMs));  // the check of the opened text

    QTextCursor cursor(document);
    cursor.setPosition(4);
    cursor.insertText(QStringLiteral("$"));
    // Sends the text with the $ in it. The deletion below then makes the document newer than what
    // the server is checking.
    m_service->syncOf(path)->flush();
    cursor.deletePreviousChar();  // not sent yet
    // The report on the text with $ does arrive; the checks below show that the service made no
    // marks or rows from it.
    QVERIFY(notifications.wait(patienceMs));
    QVERIFY(!m_service->marksOf(path));
    QCOMPARE(m_service->problems().rowCount(), 0);
}

void TstLanguageService::marksMoveWithEdits()
{
    const QString path = pathOf(QStringLiteral("सर्ने.tvk"));
    QTextDocument *document = newDocument(QStringLiteral("लेख 1 $\n"));
    // The pause outlasts the test, so no new report can place the marks again. If they move, they
    // moved with the edit.
    m_service->setPauseMs(60000);
    m_service->openDocument(path, *document);
    QVERIFY(waitForProblems(path, true));
    QCOMPARE(markedPieces(m_service->marksOf(path), *document), (QList<Piece>{{6, QStringLiteral("$")}}));

    // A new cursor stands at position 0. The inserted line is ten units long with its break, which
    // takes the mark from 6 to 16.
    QTextCursor(document).insertText(QStringLiteral("राख क = 2\n"));
    QCOMPARE(markedPieces(m_service->marksOf(path), *document), (QList<Piece>{{16, QStringLiteral("$")}}));
    QVERIFY(m_service->marksOf(path)->messageAt(16).has_value());
    // The message has moved along with its mark and is no longer found at the old place.
    QVERIFY(!m_service->marksOf(path)->messageAt(6).has_value());
}

// A report of thousands of problems is read off the UI thread: all of them
// arrive, each in its place.
void TstLanguageService::manyProblemsAreReadAside()
{
    const QString path = pathOf(QStringLiteral("धेरै.tvk"));
    QStringList lines;
    for (int i = 1; i <= 3000; ++i)
        lines << QStringLiteral("लेख %1 $").arg(i);
    QTextDocument *document = newDocument(lines.join(u'\n'));
    m_service->openDocument(path, *document);
    QVERIFY(waitForProblems(path, true));
    QCOMPARE(m_service->marksOf(path)->ranges().size(), 3000);
    QCOMPARE(m_service->problems().rowCount(), 3000);
    // Leaves just the last of the 3000 pieces. With fewer there would be nothing left and the
    // comparison would fail.
    const QList<Piece> last = markedPieces(m_service->marksOf(path), *document).mid(2999);
    QCOMPARE(last, (QList<Piece>{{int(document->toPlainText().lastIndexOf(u'$')), QStringLiteral("$")}}));
}

void TstLanguageService::completionOffersNamesInScope()
{
    const QString path = pathOf(QStringLiteral("पूरा.tvk"));
    QTextDocument *document = newDocument(QStringLiteral("कार्य मुख्य()\n    पूर्णाङ्क गन्ती = 1\n    लेख गन\nअन्त्य\n"));
    m_service->openDocument(path, *document);
    // The line break in the search text skips गन्ती, which begins with the same two units. Adding
    // 2 puts the caret right behind the unfinished word.
    const int caret = int(document->toPlainText().indexOf(QStringLiteral("गन\n")) + 2);
    std::optional<QList<CompletionItem>> items;
    // A request that was sent returns a number other than zero; the answer comes later through the
    // callback.
    QVERIFY(m_service->requestCompletion(path, caret, this, [&](const QList<CompletionItem> &answer) { items = answer; }));
    QVERIFY(QTest::qWaitFor([&] { return items.has_value(); }, patienceMs));

    CompletionModel model;
    model.setItems(*items);
    // The prefix narrows the rows in the model, so the server's answer itself may hold more names.
    model.setPrefix(QStringLiteral("गन"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.item(0).label, QStringLiteral("गन्ती"));
    QCOMPARE(model.item(0).detail, QStringLiteral("पूर्णाङ्क"));
}

void TstLanguageService::hoverDefinitionAndOutline()
{
    const QString path = pathOf(QStringLiteral("जोड.tvk"));
    const QString text = QStringLiteral("कार्य जोड(पूर्णाङ्क क, पूर्णाङ्क ख) -> पूर्णाङ्क\n    फर्काऊ क + ख\nअन्त्य\nलेख जोड(1, 2)\n");
    QTextDocument *document = newDocument(text);
    m_service->openDocument(path, *document);
    // One unit inside the name in the call on the last line, not in the declaration on the first.
    const int use = int(text.lastIndexOf(QStringLiteral("जोड"))) + 1;

    // An optional tells an answer that has not come from one that came empty. The three requests
    // are under way together and may be answered in any order.
    std::optional<QString> hover;
    std::optional<QList<LspLocation>> definition;
    std::optional<QList<DocumentSymbol>> outline;
    m_service->requestHover(path, use, this, [&](const QString &answer) { hover = answer; });
    m_service->requestDefinition(path, use, this, [&](const QList<LspLocation> &answer) { definition = answer; });
    m_service->requestSymbols(path, this, [&](const QList<DocumentSymbol> &answer) { outline = answer; });
    QVERIFY(QTest::qWaitFor([&] { return hover && definition && outline; }, patienceMs));

    QCOMPARE(*hover, QStringLiteral("(कार्य) जोड(पूर्णाङ्क क, पूर्णाङ्क ख) -> पूर्णाङ्क"));
    QCOMPARE(*definition, (QList<LspLocation>{{path, LspRange{{0, 6}, {0, 9}}}}));
    QCOMPARE(outline->size(), 1);
    QCOMPARE(outline->first().name, QStringLiteral("जोड"));
    QCOMPARE(outline->first().place, (LspPosition{0, 6}));
}

void TstLanguageService::withoutAServer()
{
    // A service of its own, since init() has already given m_service a working command.
    LanguageService service;
    QSignalSpy unavailable(&service, &LanguageService::unavailable);
    service.setServerCommand(QStringLiteral("/नभएको/tarvik"), {QStringLiteral("lsp")});
    service.setProjectFolder(m_dir->path());
    QVERIFY(QTest::qWaitFor([&] { return unavailable.count() > 0; }, patienceMs));
    QCOMPARE(unavailable.first().at(0).value<LspClient::Failure>(), LspClient::Failure::notStarted);

    const QString path = pathOf(QStringLiteral("a.tvk"));
    QTextDocument *document = newDocument(QStringLiteral("लेख $\n"));
    service.openDocument(path, *document);
    QTextCursor(document).insertText(QStringLiteral("x"));
    // Without a server a request returns 0 in place of a request number. Opening and editing the
    // document above still have to work.
    QCOMPARE(service.requestHover(path, 0, this, [](const QString &) {}), 0);
    QCOMPARE(service.requestSymbols(path, this, [](const QList<DocumentSymbol> &) {}), 0);
    // The same folder again does not try again.
    service.setProjectFolder(m_dir->path());
    // Time for a second failure to show up, which would raise the count to 2.
    QTest::qWait(200);
    QCOMPARE(unavailable.count(), 1);
    QVERIFY(!service.marksOf(path));
}

void TstLanguageService::aServerThatEndsTakesItsProblems()
{
    const QString path = pathOf(QStringLiteral("a.tvk"));
    QSignalSpy unavailable(m_service.get(), &LanguageService::unavailable);
    m_service->openDocument(path, *newDocument(QStringLiteral("लेख $\n")));
    QVERIFY(waitForProblems(path, true));

    killProcess(m_service->client().processId());
    // The marks belong to the server that reported them: when its process ends, the service drops
    // the marks, the rows and the document's sync object.
    QVERIFY(waitForProblems(path, false));
    QCOMPARE(m_service->problems().rowCount(), 0);
    QCOMPARE(unavailable.count(), 1);
    QCOMPARE(unavailable.first().at(0).value<LspClient::Failure>(), LspClient::Failure::ended);
    QVERIFY(!m_service->syncOf(path));
}

void TstLanguageService::closingAFileDropsItsProblems()
{
    const QString first = pathOf(QStringLiteral("a.tvk"));
    const QString second = pathOf(QStringLiteral("b.tvk"));
    m_service->openDocument(first, *newDocument(QStringLiteral("लेख $\n")));
    m_service->openDocument(second, *newDocument(QStringLiteral("लेख 1 $ $\n")));
    // The reports of the two files arrive separately, so both are waited for before the rows are
    // counted: one from the first and two from the second.
    QVERIFY(waitForProblems(first, true));
    QVERIFY(waitForProblems(second, true));
    QCOMPARE(m_service->problems().rowCount(), 3);

    m_service->closeDocument(first);
    // Checked without waiting: closing drops the marks and rows itself and needs no further report
    // from the server.
    QVERIFY(!m_service->marksOf(first));
    QCOMPARE(m_service->problems().rowCount(), 2);
    QCOMPARE(m_service->problems().location(0).path, second);
}

// The text documents and their layouts need the GUI application object that this macro makes.
QTEST_MAIN(TstLanguageService)
#include "tst_language_service.moc"

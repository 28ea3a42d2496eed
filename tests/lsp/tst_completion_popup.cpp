/*
 * Runs a completion popup in a real editor widget against the real language server, by typing keys
 * and by asking for the list directly. init() builds a new folder, service, window and editor
 * before every test and cleanup() takes them down after it. Typed text reaches the server through
 * the service, the answer fills the popup's model, and the tests read the popup's visibility, its
 * rows and the last line of the document. Opening is waited for, because the answer comes from
 * another process, while closing is checked right after the key.
 */
#include "features/lsp/completion_popup.h"
#include "features/lsp/language_service.h"

#include "core/theme.h"
#include "core/zoom_controller.h"
#include "tarvik_server.h"
#include "type_text.h"

#include <QDir>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// An upper limit only: qWaitFor() returns as soon as its condition holds, so a passing test does
// not take this long.
constexpr int patienceMs = 15000;

// The tests lean on these names: two variables begin with ग but differ in the second letter, and
// टम is an object whose class has the field नाम and the method बोल.
const QString program = QStringLiteral("प्रकार कुकुर\n"
                                       "    पाठ नाम\n"
                                       "    कार्य बोल()\n"
                                       "        लेख यो.नाम\n"
                                       "    अन्त्य\n"
                                       "अन्त्य\n"
                                       "राख गन्ती = 1\n"
                                       "राख गमला = 2\n"
                                       "राख टम = नयाँ कुकुर()\n");

} // namespace

// The completion list in an editor, with the real tarvik lsp: when it opens,
// and what its keys do.
class TstCompletionPopup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void twoLettersOpenTheList();
    void oneLetterDoesNot();
    void enterWritesTheCurrentName_data();
    void enterWritesTheCurrentName();
    void escapeClosesUntilTheWordEnds();
    void aDotListsTheMembers();
    void ctrlSpaceAsksWithoutTyping();
    void movingAwayCloses();

private:
    void typeAtEnd(const QString &text);
    bool waitShown() { return QTest::qWaitFor([this] { return m_popup->isVisible(); }, patienceMs); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ZoomController> m_zoom;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<LanguageService> m_service;
    std::unique_ptr<QWidget> m_window;
    // A child of m_window, deleted with it, so the pointer is good only between init() and
    // cleanup().
    QPlainTextEdit *m_editor = nullptr;
    CompletionPopup *m_popup = nullptr;
};

void TstCompletionPopup::initTestCase()
{
    // A failure here makes Qt Test skip every test of the class, and the message shows which
    // program was looked for.
    QVERIFY2(tarvik_server::isBuilt(), qPrintable(tarvik_server::program()));
}

void TstCompletionPopup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_zoom = std::make_unique<ZoomController>();
    m_theme = std::make_unique<Theme>(*m_zoom);
    m_service = std::make_unique<LanguageService>();
    // The command comes before the folder, because giving the folder is what sets the server
    // going.
    m_service->setServerCommand(tarvik_server::program(), {QStringLiteral("lsp")});
    m_service->setPauseMs(20);
    m_service->setProjectFolder(m_dir->path());
    m_window = std::make_unique<QWidget>();
    m_window->resize(700, 500);
    m_editor = new QPlainTextEdit(m_window.get());
    (new QVBoxLayout(m_window.get()))->addWidget(m_editor);
    // The program already ends in a line break, so one more leaves an empty last line. What a test
    // types stands there alone, and lastBlock() holds just that text.
    m_editor->setPlainText(program + u'\n');
    // Only a name for the document: no file is written here, and the text comes from the editor.
    const QString path = QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("कुकुर.tvk")));
    m_service->openDocument(path, *m_editor->document());
    m_popup = new CompletionPopup(*m_service, *m_theme, m_window.get());
    m_popup->attach(m_editor, path);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_editor->setFocus();
    m_editor->moveCursor(QTextCursor::End);
}

void TstCompletionPopup::cleanup()
{
    // The window goes first, since the popup in it was built on the service and the theme. The
    // theme was built on the zoom controller and so goes before it.
    m_window.reset();
    m_service.reset();
    m_theme.reset();
    m_zoom.reset();
    m_dir.reset();
}

void TstCompletionPopup::typeAtEnd(const QString &text)
{
    m_editor->moveCursor(QTextCursor::End);
    test_typing::typeText(m_editor, text);
}

void TstCompletionPopup::twoLettersOpenTheList()
{
    typeAtEnd(QStringLiteral("लेख ग"));
    test_typing::typeText(m_editor, QStringLiteral("म"));
    QVERIFY(waitShown());
    // गम leaves only गमला, as गन्ती differs in its second letter.
    QCOMPARE(m_popup->model().rowCount(), 1);
    QCOMPARE(m_popup->model().item(0).label, QStringLiteral("गमला"));
}

void TstCompletionPopup::oneLetterDoesNot()
{
    typeAtEnd(QStringLiteral("लेख ग"));
    // Nothing signals that a list stayed closed, so the test gives it half a second in which to
    // open wrongly.
    QTest::qWait(500);
    QVERIFY(!m_popup->isVisible());
}

void TstCompletionPopup::enterWritesTheCurrentName_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("written");
    // The names beginning with ग in the server's order: गन्ती, then गमला (both
    // program names sort by label).
    QTest::newRow("enter takes the first") << QList<int>{Qt::Key_Return} << QStringLiteral("लेख गन्ती");
    QTest::newRow("down, then tab") << QList<int>{Qt::Key_Down, Qt::Key_Tab} << QStringLiteral("लेख गमला");
    QTest::newRow("down, up, enter") << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}
                                     << QStringLiteral("लेख गन्ती");
    // With two rows, three presses of Down go from row 0 to row 1 and stay there. Wrapping round
    // would end on गन्ती.
    QTest::newRow("down stops at the last") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
                                            << QStringLiteral("लेख गमला");
}

void TstCompletionPopup::enterWritesTheCurrentName()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, written);
    typeAtEnd(QStringLiteral("लेख ग"));
    // One letter does not open the list by itself, so it is asked for; both names beginning with ग
    // are then in it.
    m_popup->trigger();
    QVERIFY(waitShown());
    QCOMPARE(m_popup->model().rowCount(), 2);
    for (const int key : keys)
        QTest::keyClick(m_editor, Qt::Key(key));
    QVERIFY(!m_popup->isVisible());
    QCOMPARE(m_editor->document()->lastBlock().text(), written);
    // characterCount() includes the final block separator, so one less is the last caret position:
    // the caret stands behind the written name.
    QCOMPARE(m_editor->textCursor().position(), m_editor->document()->characterCount() - 1);
}

void TstCompletionPopup::escapeClosesUntilTheWordEnds()
{
    typeAtEnd(QStringLiteral("लेख गम"));
    QVERIFY(waitShown());
    QTest::keyClick(m_editor, Qt::Key_Escape);
    QVERIFY(!m_popup->isVisible());
    test_typing::typeText(m_editor, QStringLiteral("ल"));
    QTest::qWait(500);
    QVERIFY2(!m_popup->isVisible(), "the list opened again in the word it was closed for");
    QCOMPARE(m_editor->document()->lastBlock().text(), QStringLiteral("लेख गमल"));

    // The space and the plus sign end the word that Escape was pressed in, so गन is a new word and
    // may open the list again.
    test_typing::typeText(m_editor, QStringLiteral(" + गन"));
    QVERIFY(waitShown());
}

void TstCompletionPopup::aDotListsTheMembers()
{
    typeAtEnd(QStringLiteral("टम."));
    QVERIFY(waitShown());
    QStringList labels;
    for (int row = 0; row < m_popup->model().rowCount(); ++row)
        labels.append(m_popup->model().item(row).label);
    // Checked by content and not by count or order, so other entries beside the two members do no
    // harm.
    QVERIFY2(labels.contains(QStringLiteral("बोल")) && labels.contains(QStringLiteral("नाम")),
             qPrintable(labels.join(u' ')));
    test_typing::typeText(m_editor, QStringLiteral("बो"));
    // Retried until it holds, as the narrowed list need not be there right after typing.
    QTRY_COMPARE(m_popup->model().rowCount(), 1);
    QTest::keyClick(m_editor, Qt::Key_Tab);
    QCOMPARE(m_editor->document()->lastBlock().text(), QStringLiteral("टम.बोल"));
}

void TstCompletionPopup::ctrlSpaceAsksWithoutTyping()
{
    typeAtEnd(QStringLiteral("लेख "));
    m_popup->trigger();
    QVERIFY(waitShown());
    // The program defines four names at its top level, so more than five rows means that others
    // are offered too.
    QVERIFY(m_popup->model().rowCount() > 5);
}

void TstCompletionPopup::movingAwayCloses()
{
    typeAtEnd(QStringLiteral("लेख गम"));
    QVERIFY(waitShown());
    // Home takes the caret out of the word. The list closes at once and writes nothing into the
    // text.
    QTest::keyClick(m_editor, Qt::Key_Home);
    QVERIFY(!m_popup->isVisible());
    QCOMPARE(m_editor->document()->lastBlock().text(), QStringLiteral("लेख गम"));
}

QTEST_MAIN(TstCompletionPopup)
#include "tst_completion_popup.moc"

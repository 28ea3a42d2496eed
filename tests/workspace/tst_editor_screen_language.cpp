/*
 * Runs the editor screen against a real tarvik language server and checks what its answers change:
 * underlines, error counts, the problems list, jumps and completion. Before each test init puts
 * the server's directory at the head of PATH and then builds a fresh fixture project with a faulty
 * source, a correct one and a text file. The tests open tabs, type, press keys or run commands,
 * then poll, because the answers come from another process at their own pace. Positions are
 * counted in UTF-16 units, as QString and QTextCursor do, so a Devanagari vowel sign counts as
 * one.
 */
#include "editor_screen_fixture.h"
#include "tarvik_server.h"

#include "features/commands/command_registry.h"
#include "features/lsp/completion_popup.h"
#include "features/lsp/problems_model.h"
#include "features/lsp/problems_view.h"
#include "features/run/bottom_panel.h"
#include "features/workspace/command_palette.h"
#include "features/workspace/editor_status_bar.h"
#include "features/workspace/language_features.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QStandardPaths>
#include <QTextBlock>
#include <QToolButton>

namespace {

// Upper bound for one wait on the server; the polls end as soon as their condition holds, so a
// large value costs time only when a test fails.
constexpr int patienceMs = 15000;

// The first line takes 10 units with its newline and "लेख क " takes 6 more, so '$' covers 16 to
// 17. The expected "16:$" and the caret positions in the tests rest on this, so an edit here must
// be carried over to them.
const QByteArray broken = "राख क = 1\nलेख क $\n";
// The name जोड starts at column 6 of the first line, after the five units of कार्य and a space.
// The final newline leaves an empty last line, so text typed at the end starts a line of its own.
const QByteArray program = "कार्य जोड(पूर्णाङ्क क, पूर्णाङ्क ख) -> पूर्णाङ्क\n"
                           "    फर्काऊ क + ख\n"
                           "अन्त्य\n"
                           "लेख जोड(1, 2)\n";

// A range as a piece of the editor's text: where it starts and what it covers.
QStringList underlined(const CodeEditor *editor)
{
    // A range from 16 to 17 over '$' becomes "16:$", so one comparison checks the position, the
    // covered text and the number of underlines.
    QStringList pieces;
    const QString text = editor->document()->toPlainText();
    for (const TextRange range : editor->underlines())
        pieces.append(QStringLiteral("%1:%2").arg(range.start).arg(text.mid(range.start, range.end - range.start)));
    return pieces;
}

} // namespace

// The language server in the workspace, with our own tarvik lsp first on the
// search path.
class TstEditorScreenLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // PATH belongs to the whole process, and the last test leaves it pointing at a temporary
    // directory that is gone by now.
    void cleanupTestCase() { qputenv("PATH", m_originalPath); }
    void aBrokenFileIsUnderlinedAndCounted();
    void typingBreaksAndRepairs();
    void theMessageUnderTheCaret();
    void aProblemRowGoesToItsPlace();
    void f12GoesToTheDefinition();
    void atInThePaletteGoesToADeclaration();
    void completionFollowsTheActiveFile();
    void eachFileKeepsItsOwnUnderlines();
    void withoutTheServerEditingGoesOn();

private:
    void openAndWaitForProblems(const QString &relative, bool present);
    // True once the presence of underlines matches the argument. With false, an editor that has
    // had no answer yet qualifies too, so the wait says most after an earlier wait for true. The
    // editor is tested for null because it may not exist right after a tab is opened.
    bool waitForUnderlines(bool present) const
    {
        return QTest::qWaitFor([&] { return f->editor() && f->editor()->underlines().isEmpty() != present; },
                               patienceMs);
    }
    EditorStatusBar &statusBar() const { return *f->screen->m_statusBar; }

    // PATH as it was before the first test. init starts from this value and not from the current
    // one, so server directories don't pile up and a PATH replaced by one test doesn't reach the
    // next.
    QByteArray m_originalPath;
    std::unique_ptr<EditorScreenFixture> f;
};

void TstEditorScreenLanguage::initTestCase()
{
    // Sends QStandardPaths to its test locations, so that the user's own settings and data are not
    // touched.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here makes Qt Test skip the test functions, and the message shows the path where
    // the server was expected.
    QVERIFY2(tarvik_server::isBuilt(), qPrintable(tarvik_server::program()));
    m_originalPath = qgetenv("PATH");
}

void TstEditorScreenLanguage::init()
{
    // Must come before the fixture is built, since a server started from the fixture is looked up
    // on the PATH of that moment.
    qputenv("PATH", QFile::encodeName(QFileInfo(tarvik_server::program()).absolutePath() + QDir::listSeparator())
                        + m_originalPath);
    f = std::make_unique<EditorScreenFixture>();
    QVERIFY(f->setUp({{QStringLiteral("टुटेको.tvk"), broken},
                      {QStringLiteral("जोड.tvk"), program},
                      {QStringLiteral("notes.txt"), "लेख $\n"}}));
    f->screen->languageFeatures().service().setPauseMs(20);
}

void TstEditorScreenLanguage::cleanup()
{
    f.reset();
}

void TstEditorScreenLanguage::openAndWaitForProblems(const QString &relative, bool present)
{
    f->openTab(relative);
    QTRY_VERIFY(f->editor());
    QVERIFY(waitForUnderlines(present));
}

void TstEditorScreenLanguage::aBrokenFileIsUnderlinedAndCounted()
{
    openAndWaitForProblems(QStringLiteral("टुटेको.tvk"), true);
    QCOMPARE(underlined(f->editor()), QStringList{QStringLiteral("16:$")});
    QCOMPARE(statusBar().errorCountText(), QStringLiteral("1"));
    // The tab repeats the count in its own label, which is a separate path from the model to the
    // screen than the status bar's.
    QCOMPARE(f->screen->m_bottomPanel->tabButton(BottomPanelTab::problems)->text(), QStringLiteral("समस्याहरू (1)"));

    // Text files are not checked.
    f->openTab(QStringLiteral("notes.txt"));
    // An underline that must not appear gives nothing to poll for, so the test allows a fixed time
    // in which a wrong one could show up.
    QTest::qWait(300);
    QVERIFY(f->editor()->underlines().isEmpty());
}

void TstEditorScreenLanguage::typingBreaksAndRepairs()
{
    openAndWaitForProblems(QStringLiteral("जोड.tvk"), false);
    f->focusEditor();
    f->editor()->moveCursor(QTextCursor::End);
    EditorScreenFixture::typeText(f->editor(), QStringLiteral("लेख $"));
    QVERIFY(waitForUnderlines(true));
    // Typing starts at the very end of the program, so '$' lies at the program's length plus 4,
    // the size of "लेख ". The length is taken from the decoded string, as the UTF-8 bytes would
    // give a larger number.
    const qsizetype dollar = QString::fromUtf8(program).size() + QStringLiteral("लेख ").size();
    QCOMPARE(underlined(f->editor()), QStringList{QStringLiteral("%1:$").arg(dollar)});
    QCOMPARE(statusBar().errorCountText(), QStringLiteral("1"));
    QTest::keyClick(f->editor(), Qt::Key_Backspace);
    QVERIFY(waitForUnderlines(false));
    QCOMPARE(statusBar().errorCountText(), QStringLiteral("0"));
}

void TstEditorScreenLanguage::theMessageUnderTheCaret()
{
    openAndWaitForProblems(QStringLiteral("टुटेको.tvk"), true);
    const QString message = f->screen->languageFeatures().problems().index(0).data().toString();
    // Without this check an empty message would equal an empty caretProblem() and the comparison
    // below would prove nothing.
    QVERIFY(!message.isEmpty());
    f->controller().setSelection(17, 17);   // right after the '$'
    QCOMPARE(statusBar().caretProblem(), message);
    f->controller().setSelection(2, 2);
    QCOMPARE(statusBar().caretProblem(), QString());
}

void TstEditorScreenLanguage::aProblemRowGoesToItsPlace()
{
    openAndWaitForProblems(QStringLiteral("टुटेको.tvk"), true);
    f->screen->m_commands->run(QStringLiteral("problems"));
    QCOMPARE(f->screen->m_bottomPanel->activeTab(), BottomPanelTab::problems);
    auto *view = f->screen->findChild<ProblemsView *>();
    QVERIFY(view && view->isVisible());
    // Moves the caret away first, so that finding it at 16 afterwards can only come from the click
    // on the row.
    f->controller().setSelection(0, 0);
    const QRect row = view->list()->visualRect(view->list()->model()->index(0, 0));
    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(f->project.activePath(), f->path(QStringLiteral("टुटेको.tvk")));
    QCOMPARE(f->editor()->textCursor().position(), 16);
}

void TstEditorScreenLanguage::f12GoesToTheDefinition()
{
    openAndWaitForProblems(QStringLiteral("जोड.tvk"), false);
    // One unit past the start of the last जोड puts the caret inside the name in the call, not in
    // the definition on the first line.
    const int use = int(QString::fromUtf8(program).lastIndexOf(QStringLiteral("जोड"))) + 1;
    f->controller().setSelection(use, use);
    f->screen->m_commands->run(QStringLiteral("goto_definition"));
    QTRY_COMPARE_WITH_TIMEOUT(f->editor()->textCursor().blockNumber(), 0, patienceMs);
    QCOMPARE(f->editor()->textCursor().positionInBlock(), int(QStringLiteral("कार्य ").size()));
}

void TstEditorScreenLanguage::atInThePaletteGoesToADeclaration()
{
    openAndWaitForProblems(QStringLiteral("जोड.tvk"), false);
    // The caret starts on the empty last line, block 4, so arriving in block 0 shows that the
    // palette moved it.
    f->controller().setSelection(int(QString::fromUtf8(program).size()), int(QString::fromUtf8(program).size()));
    f->screen->m_commands->run(QStringLiteral("goto_symbol"));
    auto *dialog = f->openDialog<detail::CommandPaletteDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->searchField()->text(), QStringLiteral("@"));
    // One row is expected because the list holds the function alone and not its two parameters.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->resultList()->model()->rowCount(), 1, patienceMs);
    QCOMPARE(dialog->resultList()->model()->index(0, 0).data().toString(), QStringLiteral("जोड"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QTRY_COMPARE(f->editor()->textCursor().blockNumber(), 0);
    QCOMPARE(f->editor()->textCursor().positionInBlock(), int(QStringLiteral("कार्य ").size()));
}

void TstEditorScreenLanguage::completionFollowsTheActiveFile()
{
    openAndWaitForProblems(QStringLiteral("जोड.tvk"), false);
    f->focusEditor();
    f->editor()->moveCursor(QTextCursor::End);
    EditorScreenFixture::typeText(f->editor(), QStringLiteral("लेख जो"));
    CompletionPopup &popup = f->screen->languageFeatures().completion();
    QTRY_VERIFY_WITH_TIMEOUT(popup.isVisible(), patienceMs);
    QCOMPARE(popup.model().item(0).label, QStringLiteral("जोड"));
    QTest::keyClick(f->editor(), Qt::Key_Return);
    // Return was taken by the popup: had it reached the editor as a line break, the last block
    // would be empty. The typed जो was completed to जोड, not followed by a second copy.
    QCOMPARE(f->editor()->document()->lastBlock().text(), QStringLiteral("लेख जोड"));
}

// Each tab's editor has its own document: the underlines of a file stay in
// its editor while another is shown, and its problems stay listed.
void TstEditorScreenLanguage::eachFileKeepsItsOwnUnderlines()
{
    openAndWaitForProblems(QStringLiteral("टुटेको.tvk"), true);
    // Keeps the first tab's editor, since f->editor() follows the active tab; this local hides the
    // source text of the same name.
    CodeEditor *broken = f->editor();
    openAndWaitForProblems(QStringLiteral("जोड.tvk"), false);
    CodeEditor *clean = f->editor();
    QVERIFY(clean != broken);
    QCOMPARE(underlined(broken), QStringList{QStringLiteral("16:$")});
    QCOMPARE(f->screen->languageFeatures().problems().rowCount(), 1);

    f->focusEditor();
    clean->moveCursor(QTextCursor::End);
    EditorScreenFixture::typeText(clean, QStringLiteral("$"));
    QVERIFY(waitForUnderlines(true));
    QCOMPARE(underlined(broken), QStringList{QStringLiteral("16:$")});
    // The list and the status bar count add up the errors of both open files, not just those of
    // the active one.
    QTRY_COMPARE(f->screen->languageFeatures().problems().rowCount(), 2);
    QCOMPARE(statusBar().errorCountText(), QStringLiteral("2"));
}

// Said once, however many projects fail to start it; the file is edited as
// before, without underlines.
void TstEditorScreenLanguage::withoutTheServerEditingGoesOn()
{
    // init has already built a screen that could find the server. It has to go, and PATH has to
    // change, before the replacement is constructed.
    f.reset();
    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    f = std::make_unique<EditorScreenFixture>();
    QVERIFY(f->setUp({{QStringLiteral("टुटेको.tvk"), broken}}));
    QTRY_VERIFY(EditorScreenFixture::toastMessage().contains(QStringLiteral("tarvik lsp")));
    QVERIFY(detail::AppToast::active()->isError());
    // With the first message removed, a toast found at the end of the test could only be a new
    // one.
    delete detail::AppToast::active();

    f->openTab(QStringLiteral("टुटेको.tvk"));
    QTRY_VERIFY(f->editor());
    f->focusEditor();
    EditorScreenFixture::typeText(f->editor(), QStringLiteral("क"));
    QCOMPARE(f->controller().text().left(1), QStringLiteral("क"));
    QTest::qWait(200);
    QVERIFY(f->editor()->underlines().isEmpty());
    QCOMPARE(statusBar().errorCountText(), QStringLiteral("0"));

    // A second project gives the screen another occasion to start the server; the fixed wait
    // leaves time for a repeated message to appear.
    QTemporaryDir other;
    QVERIFY(project_fixture::openAndWait(f->project, other.path()));
    QTest::qWait(200);
    QVERIFY(!detail::AppToast::active());
}

QTEST_MAIN(TstEditorScreenLanguage)
#include "tst_editor_screen_language.moc"

/*
 * Drives the quick open dialog with simulated key and mouse events and checks the rows it shows
 * and the file it hands back. Nearly all tests take one path: write files into a temporary folder,
 * open it as a project, show the dialog, send input, then read the callback record. The files have
 * to exist before the project is opened, and the project has to be open before the dialog is asked
 * for. The last test goes through a whole editor screen from its own fixture instead.
 */
#include "editor_screen_fixture.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/workspace/quick_open.h"
#include "features/project/project_service.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using detail::QuickOpenDialog;

class TstQuickOpen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void projectWithoutFilesCompletesAtOnce();
    void emptyQueryListsEveryFileButNoFolder();
    void upAndDownStopAtTheEnds();
    void heldArrowMovesOneRow();
    void typingResetsTheHighlight();
    void enterOpensTheHighlightedFile();
    void clickOpensTheRow();
    void noMatchShowsTheEmptyLineAndEnterDoesNothing();
    void escapeOpensNothing();
    void ctrlPOpensTheChosenFileInTheEditor();

private:
    void writeFile(const QString &relative);
    void openProject();
    QuickOpenDialog *show();
    QStringList shownPaths(QuickOpenDialog *dialog) const;
    QString path(const QString &relative) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ZoomController> m_zoom;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<ProjectService> m_project;
    std::unique_ptr<QWidget> m_window;
    // Counts callback runs, so a test can tell "closed without a file" from "not answered yet":
    // m_result is empty in both cases.
    int m_doneCalls = 0;
    std::optional<ProjectFile> m_result;
};

// Runs before each test, so none sees another's files or callback record. The theme is built from
// the zoom controller, which therefore comes first.
void TstQuickOpen::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_zoom = std::make_unique<ZoomController>();
    m_theme = std::make_unique<Theme>(*m_zoom);
    m_project = std::make_unique<ProjectService>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    m_window->show();
    m_doneCalls = 0;
    m_result.reset();
}

// Runs after each test, also a failed one, and takes things down in reverse order. The window goes
// first because a dialog still open is its child and was given the project and the theme.
void TstQuickOpen::cleanup()
{
    m_window.reset();
    m_project.reset();
    m_theme.reset();
    m_zoom.reset();
    m_dir.reset();
}

QString TstQuickOpen::path(const QString &relative) const
{
    return QDir::toNativeSeparators(m_dir->filePath(relative));
}

void TstQuickOpen::writeFile(const QString &relative)
{
    QVERIFY(QDir(m_dir->path()).mkpath(QFileInfo(m_dir->filePath(relative)).path()));
    QFile file(m_dir->filePath(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TstQuickOpen::openProject()
{
    bool opened = false;
    m_project->openProject(QDir::toNativeSeparators(m_dir->path()), [&opened] { opened = true; });
    // Keeps the event loop running while it waits, so it works whether opening finishes at once or
    // later.
    QTRY_VERIFY(opened);
}

// Null if no dialog appeared as a child of the window, or if it was not exposed in time; tests
// that need one check the pointer.
QuickOpenDialog *TstQuickOpen::show()
{
    showQuickOpenDialog(m_window.get(), *m_project, *m_theme, [this](std::optional<ProjectFile> file) {
        ++m_doneCalls;
        m_result = std::move(file);
    });
    auto *dialog = m_window->findChild<QuickOpenDialog *>();
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

QStringList TstQuickOpen::shownPaths(QuickOpenDialog *dialog) const
{
    QStringList shown;
    for (int row = 0; row < dialog->entryCount(); ++row)
        shown.append(dialog->relativePathAt(row));
    return shown;
}

void TstQuickOpen::projectWithoutFilesCompletesAtOnce()
{
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("only/folders")));
    openProject();
    // With nothing to list, the callback has to run inside show() itself: the count is checked
    // straight after, with no waiting.
    QCOMPARE(show(), nullptr);
    QCOMPARE(m_doneCalls, 1);
    QCOMPARE(m_result, std::nullopt);
}

void TstQuickOpen::emptyQueryListsEveryFileButNoFolder()
{
    writeFile(QStringLiteral("src/main.tvk"));
    writeFile(QStringLiteral("notes.txt"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("empty")));
    openProject();
    QuickOpenDialog *dialog = show();
    QVERIFY(dialog);
    QVERIFY(dialog->searchField()->hasFocus());
    const QString nested = QStringLiteral("src") + QDir::separator() + QStringLiteral("main.tvk");
    // Path order puts notes.txt before src, and neither src nor the empty folder gets a row of its
    // own.
    QCOMPARE(shownPaths(dialog), (QStringList{QStringLiteral("notes.txt"), nested}));
    QCOMPARE(dialog->selected(), 0);
}

void TstQuickOpen::upAndDownStopAtTheEnds()
{
    for (const char *name : {"a1.tvk", "a2.tvk", "a3.tvk", "other.txt"})
        writeFile(QString::fromLatin1(name));
    openProject();
    QuickOpenDialog *dialog = show();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("tvk"));
    QCOMPARE(dialog->entryCount(), 3);
    // Three rows give positions 0 to 2. Up at 0 stays at 0, three Downs go 1, 2, 2, and the Up
    // after them gives 1, so extra presses at the end are not stored up.
    QTest::keyClick(dialog->searchField(), Qt::Key_Up);
    QCOMPARE(dialog->selected(), 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    QCOMPARE(dialog->selected(), 2);
    QTest::keyClick(dialog->searchField(), Qt::Key_Up);
    QCOMPARE(dialog->selected(), 1);
    QCOMPARE(dialog->searchField()->text(), QStringLiteral("tvk"));
}

void TstQuickOpen::heldArrowMovesOneRow()
{
    for (const char *name : {"a1.tvk", "a2.tvk", "a3.tvk"})
        writeFile(QString::fromLatin1(name));
    openProject();
    QuickOpenDialog *dialog = show();
    QVERIFY(dialog);
    QTest::keyPress(dialog->searchField(), Qt::Key_Down);
    // The last argument marks the event as an auto-repeat, as sent while a key is held. If repeats
    // moved the highlight, it would end on row 2, the last one, instead of row 1.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(dialog->searchField(), &repeat);
    QApplication::sendEvent(dialog->searchField(), &repeat);
    QTest::keyRelease(dialog->searchField(), Qt::Key_Down);
    QCOMPARE(dialog->selected(), 1);
}

void TstQuickOpen::typingResetsTheHighlight()
{
    for (const char *name : {"a1.tvk", "a2.tvk", "a3.tvk"})
        writeFile(QString::fromLatin1(name));
    openProject();
    QuickOpenDialog *dialog = show();
    QVERIFY(dialog);
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    QCOMPARE(dialog->selected(), 2);
    // All three names contain "a", so row 2 would still exist after filtering; the return to row 0
    // comes from typing and not from a shorter list.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("a"));
    QCOMPARE(dialog->selected(), 0);
    QCOMPARE(dialog->entryCount(), 3);
}

void TstQuickOpen::enterOpensTheHighlightedFile()
{
    writeFile(QStringLiteral("src/main.tvk"));
    writeFile(QStringLiteral("src/util.tvk"));
    writeFile(QStringLiteral("readme.md"));
    openProject();
    QuickOpenDialog *dialog = show();
    QVERIFY(dialog);
    // Upper case still finds both files under src, while readme.md has no "s" and drops out. The
    // two score alike, so path order puts main.tvk on row 0 and Down reaches util.tvk.
    QTest::keyClicks(dialog->searchField(), QStringLiteral("SRC"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QCOMPARE(m_doneCalls, 1);
    QVERIFY(m_result);
    QCOMPARE(m_result->path, path(QStringLiteral("src/util.tvk")));
    QCOMPARE(m_result->name, QStringLiteral("util.tvk"));
    QVERIFY(!m_result->isDirectory);
}

void TstQuickOpen::clickOpensTheRow()
{
    writeFile(QStringLiteral("a.tvk"));
    writeFile(QStringLiteral("b.tvk"));
    openProject();
    QuickOpenDialog *dialog = show();
    QVERIFY(dialog);
    QListView *list = dialog->resultList();
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list. Row 1 shows that the click itself picks the row, since row 0 is highlighted at the
    // start.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(m_doneCalls, 1);
    QVERIFY(m_result);
    QCOMPARE(m_result->path, path(QStringLiteral("b.tvk")));
}

void TstQuickOpen::noMatchShowsTheEmptyLineAndEnterDoesNothing()
{
    writeFile(QStringLiteral("src/main.tvk"));
    openProject();
    QuickOpenDialog *dialog = show();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("mx"));
    QCOMPARE(dialog->entryCount(), 0);
    QVERIFY(dialog->emptyLabel()->isVisible());
    QCOMPARE(dialog->emptyLabel()->text(), QStringLiteral("कुनै फाइल भेटिएन"));
    QVERIFY(!dialog->resultList()->isVisible());
    // Return and keypad Enter are separate key codes, so both are tried. With no rows, neither may
    // close the dialog or run the callback, and Down must cope with the empty list.
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    QTest::keyClick(dialog->searchField(), Qt::Key_Down);
    QTest::keyClick(dialog->searchField(), Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_doneCalls, 0);
}

void TstQuickOpen::escapeOpensNothing()
{
    writeFile(QStringLiteral("src/main.tvk"));
    openProject();
    QuickOpenDialog *dialog = show();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("main"));
    QCOMPARE(dialog->entryCount(), 1);
    QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
    QCOMPARE(m_doneCalls, 1);
    QCOMPARE(m_result, std::nullopt);
}

void TstQuickOpen::ctrlPOpensTheChosenFileInTheEditor()
{
    // Sends standard paths to test locations, and does so before the fixture is built, so the run
    // keeps off the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    EditorScreenFixture f;
    QVERIFY(f.setUp({{QStringLiteral("a.tvk"), "alpha"}, {QStringLiteral("src/main.tvk"), "main text"}}));
    auto *workspace = f.screen->findChild<QWidget *>(QStringLiteral("workspace"));
    QTest::keyClick(workspace, Qt::Key_P, Qt::ControlModifier);
    auto *dialog = f.openDialog<QuickOpenDialog>();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->searchField(), QStringLiteral("main"));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    // The file may open some event loop turns after the dialog closes, so the state is polled. One
    // open file at the end shows that a.tvk was not opened as well.
    QTRY_COMPARE(f.project.activePath(), std::optional<QString>(f.path(QStringLiteral("src/main.tvk"))));
    QTRY_COMPARE(f.controller().text(), QStringLiteral("main text"));
    QCOMPARE(f.project.openFiles().size(), 1);
}

QTEST_MAIN(TstQuickOpen)
#include "tst_quick_open.moc"

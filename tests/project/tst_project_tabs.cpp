/*
 * Exercises the tabs and text buffers of ProjectService on real files: opening, switching and
 * closing tabs, editing, dirty state, reading and saving. Tabs and buffers live separately:
 * closing a tab takes it out of openFiles(), but its buffer stays with any unsaved text and is
 * found again on reopening. Tests reach a buffer either as whole strings, through setBuffer() and
 * saveFile(), or as a QTextDocument, through textBuffer() and saveBuffer(). init() opens a project
 * of three small files for each run, and signal spies are attached after the preparation so that
 * they count only the step being tested.
 */
#include "full_disk.h"
#include "project_fixture.h"

#include "features/project/project_service.h"
#include "features/project/text_buffer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace project_fixture;

class TstProjectTabs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingAnOpenFileOnlyActivates();
    void openingSelectsTheGivenFile();
    void closeTab_data();
    void closeTab();
    void closeUnknownTabDoesNothing();
    void activateTab_data();
    void activateTab();
    void activateNextTab_data();
    void activateNextTab();
    void openFilesIsACopy();

    void editsSurviveClosingTheTab();
    void dirtyTracking();
    void readFilePrefersTheBuffer();
    void readFileFromDisk_data();
    void readFileFromDisk();

    void roundTripKeepsBytes_data();
    void roundTripKeepsBytes();
    void successfulSaveCleansAndNotifies();
    void failedSaveStaysDirty_data();
    void failedSaveStaysDirty();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void dirtyPathsCountClosedTabs();
    void undecodableFileIsNeverOverwritten_data();
    void undecodableFileIsNeverOverwritten();
    void unreadableFileGetsAnotherChance();

    void editedCrlfLineStaysCrlf();
    void mixedLineEndingsAreUnifiedOnSave();
    void textWithStandInCharactersIsNeverWritten();
    void largeFileIsReadOffTheUiThread();
    void dirtyChangedNamesThePathOnFlipsOnly();
    void bufferedPathsListClosedTabsToo();

private:
    QString at(const QString &relative) const { return nativePath(m_dir->path(), relative); }
    // Builds the node by hand instead of taking it from the scanned tree, so tests can open files
    // written after init() has scanned the folder.
    ProjectFile fileNode(const QString &relative) const
    {
        return {paths::fileName(at(relative)), at(relative), false, {}};
    }
    // The last name given ends up as the active tab; activateTab() depends on this when it treats
    // b.tvk as already active.
    void openTabs(const QStringList &relatives)
    {
        for (const QString &relative : relatives)
            m_service->openTab(fileNode(relative));
    }
    QStringList tabPaths() const { return pathsOf(m_service->openFiles()); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProjectService> m_service;
};

void TstProjectTabs::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Each file's text contains its own name, so a buffer loaded from the wrong file would be
    // noticed.
    for (const QString name : {"a.tvk", "b.tvk", "c.tvk"})
        QVERIFY(writeBytes(at(name), "text of " + name.toUtf8()));
    m_service = std::make_unique<ProjectService>();
    QVERIFY(openAndWait(*m_service, QDir::toNativeSeparators(m_dir->path())));
}

void TstProjectTabs::cleanup()
{
    // The service goes before its folder. Without this step the next init() would replace m_dir
    // first and delete the folder while the old service still had it open.
    m_service.reset();
    m_dir.reset();
}

void TstProjectTabs::openingAnOpenFileOnlyActivates()
{
    openTabs({"a.tvk", "b.tvk"});
    m_service->setBuffer(at("a.tvk"), "edited");
    // Disk and buffer now differ, so the check for "edited" below would fail if opening the tab
    // again reloaded the file.
    QVERIFY(writeBytes(at("a.tvk"), "changed on disk"));
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    openTabs({"a.tvk"});

    QCOMPARE(tabPaths(), (QStringList{at("a.tvk"), at("b.tvk")}));
    QCOMPARE(m_service->activePath(), std::optional<QString>(at("a.tvk")));
    QCOMPARE(m_service->buffer(at("a.tvk")), std::optional<QString>("edited"));
    // The signal is due because the active tab moves from b back to a; the order of the tabs stays
    // as it was.
    QVERIFY(!changed.isEmpty());
}

void TstProjectTabs::openingSelectsTheGivenFile()
{
    QSignalSpy selection(m_service.get(), &ProjectService::selectionChanged);

    openTabs({"b.tvk"});

    QCOMPARE(m_service->selectedNode()->path, at("b.tvk"));
    QCOMPARE(m_service->activeFile()->name, QStringLiteral("b.tvk"));
    QCOMPARE(m_service->buffer(at("b.tvk")), std::optional<QString>("text of b.tvk"));
    // Loading a file must not count as an edit.
    QVERIFY(!m_service->isDirty(at("b.tvk")));
    QVERIFY(!selection.isEmpty());
}

void TstProjectTabs::closeTab_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("closed");
    QTest::addColumn<QString>("expectedActive");

    // The tab that moves into the closed one's position becomes active: closing b at index 1
    // brings c to index 1. Closing c at index 2 leaves nothing there, so the new last tab, b, is
    // taken.
    QTest::newRow("active middle tab: right neighbour") << QStringList{"a.tvk", "b.tvk", "c.tvk"} << "b.tvk" << "b.tvk" << "c.tvk";
    QTest::newRow("active last tab: new last") << QStringList{"a.tvk", "b.tvk", "c.tvk"} << "c.tvk" << "c.tvk" << "b.tvk";
    QTest::newRow("active first tab: right neighbour") << QStringList{"a.tvk", "b.tvk", "c.tvk"} << "a.tvk" << "a.tvk" << "b.tvk";
    QTest::newRow("inactive tab: active stays") << QStringList{"a.tvk", "b.tvk", "c.tvk"} << "a.tvk" << "c.tvk" << "a.tvk";
    // An empty expected name means that no tab is left to activate.
    QTest::newRow("only tab: nothing active") << QStringList{"a.tvk"} << "a.tvk" << "a.tvk" << "";
}

void TstProjectTabs::closeTab()
{
    QFETCH(QStringList, open);
    QFETCH(QString, active);
    QFETCH(QString, closed);
    QFETCH(QString, expectedActive);
    openTabs(open);
    // openTabs() leaves the last tab active, so the row's starting tab has to be chosen
    // explicitly.
    m_service->activateTab(at(active));
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    m_service->closeTab(at(closed));

    QVERIFY(!tabPaths().contains(at(closed)));
    QVERIFY(!changed.isEmpty());
    if (expectedActive.isEmpty()) {
        // With no tabs left, both the active path and the selection are unset, so callers have to
        // test them before use.
        QCOMPARE(m_service->activePath(), std::nullopt);
        QCOMPARE(m_service->selectedNode(), std::nullopt);
    } else {
        QCOMPARE(m_service->activePath(), std::optional<QString>(at(expectedActive)));
        QCOMPARE(m_service->selectedNode()->path, at(expectedActive));
    }
}

void TstProjectTabs::closeUnknownTabDoesNothing()
{
    openTabs({"a.tvk"});
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    // b.tvk exists on disk and in the project but has no tab, so closing it must neither alter the
    // tabs nor send a signal.
    m_service->closeTab(at("b.tvk"));

    QCOMPARE(tabPaths(), QStringList{at("a.tvk")});
    QVERIFY(changed.isEmpty());
}

void TstProjectTabs::activateTab_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expectedActive");
    QTest::addColumn<bool>("notifies");

    // b.tvk is active at the start. A signal is expected only when the active tab really changes,
    // and a path without a tab is ignored rather than opened.
    QTest::newRow("another open tab") << "a.tvk" << "a.tvk" << true;
    QTest::newRow("the active tab") << "b.tvk" << "b.tvk" << false;
    QTest::newRow("a path without a tab") << "c.tvk" << "b.tvk" << false;
}

void TstProjectTabs::activateTab()
{
    QFETCH(QString, target);
    QFETCH(QString, expectedActive);
    QFETCH(bool, notifies);
    openTabs({"a.tvk", "b.tvk"});
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    m_service->activateTab(at(target));

    QCOMPARE(m_service->activePath(), std::optional<QString>(at(expectedActive)));
    QCOMPARE(m_service->selectedNode()->path, at(expectedActive));
    QCOMPARE(!changed.isEmpty(), notifies);
}

void TstProjectTabs::activateNextTab_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QString>("active");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("expectedActive");

    const QStringList three{"a.tvk", "b.tvk", "c.tvk"};
    QTest::newRow("forward from the last wraps to the first") << three << "c.tvk" << true << "a.tvk";
    QTest::newRow("backward from the first wraps to the last") << three << "a.tvk" << false << "c.tvk";
    QTest::newRow("forward from the middle") << three << "b.tvk" << true << "c.tvk";
    QTest::newRow("backward from the middle") << three << "b.tvk" << false << "a.tvk";
    QTest::newRow("a single tab stays active") << QStringList{"b.tvk"} << "b.tvk" << true << "b.tvk";
}

void TstProjectTabs::activateNextTab()
{
    QFETCH(QStringList, open);
    QFETCH(QString, active);
    QFETCH(bool, forward);
    QFETCH(QString, expectedActive);
    openTabs(open);
    m_service->activateTab(at(active));
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    m_service->activateNextTab(forward);

    QCOMPARE(m_service->activePath(), std::optional<QString>(at(expectedActive)));
    QCOMPARE(m_service->selectedNode()->path, at(expectedActive));
    // This holds for the single-tab row as well: stepping from b to b still notifies, whereas
    // activateTab() on the active tab stays silent.
    QVERIFY(!changed.isEmpty());
}

void TstProjectTabs::openFilesIsACopy()
{
    openTabs({"a.tvk", "b.tvk"});
    // Callers may keep this list, or loop over it, while tabs are being closed.
    const QList<ProjectFile> before = m_service->openFiles();

    m_service->closeTab(at("a.tvk"));

    QCOMPARE(pathsOf(before), (QStringList{at("a.tvk"), at("b.tvk")}));
}

void TstProjectTabs::editsSurviveClosingTheTab()
{
    openTabs({"a.tvk"});
    m_service->setBuffer(at("a.tvk"), "unsaved edit");
    m_service->closeTab(at("a.tvk"));
    // Written after the tab is closed, so a buffer read afresh from disk would show this text
    // instead of the edit.
    QVERIFY(writeBytes(at("a.tvk"), "changed on disk"));

    openTabs({"a.tvk"});

    QCOMPARE(m_service->buffer(at("a.tvk")), std::optional<QString>("unsaved edit"));
    QVERIFY(m_service->isDirty(at("a.tvk")));
}

void TstProjectTabs::dirtyTracking()
{
    openTabs({"a.tvk"});
    const QString path = at("a.tvk");
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    // Setting the text that is already there is not a change, so nothing is sent.
    m_service->setBuffer(path, "text of a.tvk");
    QVERIFY(changed.isEmpty());
    QVERIFY(!m_service->isDirty(path));

    m_service->setBuffer(path, "edited");
    QVERIFY(!changed.isEmpty());
    QVERIFY(m_service->isDirty(path));

    // Dirty means "differs from the saved text", not "was edited once": typing the original text
    // back makes the path clean again.
    m_service->setBuffer(path, "text of a.tvk");
    QVERIFY(!m_service->isDirty(path));
    // A path the service has never loaded counts as clean.
    QVERIFY(!m_service->isDirty(at("never-opened.tvk")));
}

void TstProjectTabs::readFilePrefersTheBuffer()
{
    openTabs({"a.tvk"});
    m_service->setBuffer(at("a.tvk"), "unsaved edit");

    QCOMPARE(m_service->readFile(at("a.tvk")), std::optional<QString>("unsaved edit"));
}

void TstProjectTabs::readFileFromDisk_data()
{
    QTest::addColumn<QString>("file");
    // An invalid QVariant means that the read must return no value at all, which differs from
    // returning empty text.
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("readable file") << "b.tvk" << QVariant("text of b.tvk");
    QTest::newRow("missing file") << "none.tvk" << QVariant();
}

void TstProjectTabs::readFileFromDisk()
{
    QFETCH(QString, file);
    QFETCH(QVariant, expected);
    const QString path = at(file);

    const std::optional<QString> text = m_service->readFile(path);

    QCOMPARE(text.has_value(), expected.isValid());
    QCOMPARE(text.value_or(QString()), expected.toString());
    // readFile() also leaves the text as the buffer and as the saved content, although the path
    // has no tab. After a missing file both stay unset, so the failure is not remembered as an
    // empty file.
    QCOMPARE(m_service->buffer(path), text);
    QCOMPARE(m_service->savedContent(path), text);
}

void TstProjectTabs::roundTripKeepsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expectedText");

    QTest::newRow("Windows line endings") << QByteArray("one\r\ntwo\r\n") << QStringLiteral("one\r\ntwo\r\n");
    QTest::newRow("Devanagari") << QByteArray("लेख(\"नमस्ते\")") << QStringLiteral("लेख(\"नमस्ते\")");
    // The three bytes EF BB BF decode to the single character U+FEFF, which stays in the text and
    // so goes back to disk on saving.
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBFx\n") << QStringLiteral("\uFEFFx\n");
}

void TstProjectTabs::roundTripKeepsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expectedText);
    QVERIFY(writeBytes(at("a.tvk"), bytes));
    openTabs({"a.tvk"});
    QCOMPARE(m_service->buffer(at("a.tvk")), std::optional<QString>(expectedText));

    // Saves exactly what buffer() returned; the bytes can match only if neither decoding nor
    // encoding alters line endings or the mark.
    QVERIFY(m_service->saveFile(at("a.tvk"), *m_service->buffer(at("a.tvk"))));

    QCOMPARE(readBytes(at("a.tvk")), bytes);
}

void TstProjectTabs::successfulSaveCleansAndNotifies()
{
    openTabs({"a.tvk"});
    m_service->setBuffer(at("a.tvk"), "नयाँ\r\n");
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    QVERIFY(m_service->saveFile(at("a.tvk"), "नयाँ\r\n"));

    QVERIFY(!changed.isEmpty());
    // The saved text becomes the new reference for the dirty state, which is why the path turns
    // clean.
    QVERIFY(!m_service->isDirty(at("a.tvk")));
    QCOMPARE(readBytes(at("a.tvk")), QByteArray("नयाँ\r\n"));
}

void TstProjectTabs::failedSaveStaysDirty_data()
{
    QTest::addColumn<QString>("target");

    // The first target lacks its parent folder; the second is itself a folder and can't be
    // replaced by a file.
    QTest::newRow("folder missing") << "gone/a.tvk";
    QTest::newRow("a folder in the way") << "folder";
}

void TstProjectTabs::failedSaveStaysDirty()
{
    QFETCH(QString, target);
    QVERIFY(QDir().mkpath(at("folder")));
    const QString path = at(target);
    // The path has neither a tab nor a file, yet it gets a buffer and counts as dirty.
    m_service->setBuffer(path, "edited");
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    QVERIFY(!m_service->saveFile(path, "edited"));

    QVERIFY(m_service->isDirty(path));
    QCOMPARE(m_service->buffer(path), std::optional<QString>("edited"));
    QVERIFY(changed.isEmpty());
    // A failed save must not create the missing parent folder, nor remove the folder that stands
    // at the target path.
    QVERIFY(!QFileInfo(at("gone")).exists());
    QVERIFY(QFileInfo(at("folder")).isDir());
}

void TstProjectTabs::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("freeBytes");
    // saveBuffer writes the document's own text, as Ctrl+S does.
    QTest::addColumn<bool>("fromDocument");

    // A small write may sit in a buffer and run out of space only when it is flushed, so the sizes
    // range from 1 byte to 1 MB. In the rows with 8 KB free, 12,000 bytes exceed the 8,192
    // available, so part of the text may fit before the failure.
    QTest::newRow("1 byte") << 1 << 0 << false;
    QTest::newRow("8 KB") << 8 * 1024 << 0 << false;
    QTest::newRow("16 KB") << 16 * 1024 << 0 << false;
    QTest::newRow("1 MB") << 1024 * 1024 << 0 << false;
    QTest::newRow("12,000 bytes with 8 KB free") << 12000 << 8 * 1024 << false;
    QTest::newRow("8 KB from the document") << 8 * 1024 << 0 << true;
    QTest::newRow("12,000 bytes with 8 KB free from the document") << 12000 << 8 * 1024 << true;
}

void TstProjectTabs::fullDiskKeepsTheOldFile()
{
    QFETCH(int, size);
    QFETCH(int, freeBytes);
    QFETCH(bool, fromDocument);
    QVERIFY(QDir().mkpath(at("disk")));
    FullDisk disk(at("disk"));
    const QString path = at("disk/main.tvk");
    // One line is 32 bytes in UTF-8, so 931 bytes are 29 lines (928) plus the 3 bytes of one whole
    // letter. The cut therefore leaves valid UTF-8; otherwise the file would be undecodable and
    // the save refused for that reason, not for lack of space.
    const QByteArray old = QByteArray("लेख(\"नमस्ते\")\n").repeated(40).left(931);
    QVERIFY(writeBytes(path, old));
    m_service->openTab({QStringLiteral("main.tvk"), path, false, {}});
    const QString typed(size, u'x');
    m_service->setBuffer(path, typed);
    // The disk is filled only after the old file is written and the buffer is set, since the old
    // file needs space itself.
    QVERIFY(disk.fill(freeBytes));

    // Starts as true so that the test fails if run() never calls the function.
    bool saved = true;
    disk.run([&] { saved = fromDocument ? m_service->saveBuffer(path) : m_service->saveFile(path, typed); });

    QVERIFY(!saved);
    // The old bytes must survive complete, so a save may not truncate the file before the new text
    // is safely written.
    QCOMPARE(readBytes(path), old);
    QVERIFY(m_service->isDirty(path));
    QCOMPARE(m_service->buffer(path), std::optional<QString>(typed));
    // No half-written temporary file is left beside it.
    QCOMPARE(QDir(at("disk")).entryList({QStringLiteral("main.tvk*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("main.tvk")});
}

void TstProjectTabs::dirtyPathsCountClosedTabs()
{
    openTabs({"a.tvk", "b.tvk", "c.tvk"});
    m_service->setBuffer(at("c.tvk"), "edited, tab still open");
    m_service->setBuffer(at("a.tvk"), "edited, then the tab closed");
    m_service->closeTab(at("a.tvk"));
    m_service->closeTab(at("b.tvk"));

    // c was edited first but a is listed first, so the list does not follow the order of editing.
    // b was closed without edits and is absent.
    QCOMPARE(m_service->dirtyPaths(), (QStringList{at("a.tvk"), at("c.tvk")}));

    // Saving works for a file whose tab is closed, and only that path leaves the list.
    QVERIFY(m_service->saveFile(at("a.tvk"), "edited, then the tab closed"));
    QCOMPARE(m_service->dirtyPaths(), QStringList{at("c.tvk")});
}

void TstProjectTabs::undecodableFileIsNeverOverwritten_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // E9 announces a three-byte sequence, but a line feed follows it instead of a continuation
    // byte.
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xE9\n");
    // E0 A4 is the start of a three-byte character whose last byte is missing.
    QTest::newRow("sequence cut at the end") << QByteArray("ok \xE0\xA4");
    QTest::newRow("overlong encoding") << QByteArray("\xC0\xAF");
    // The explicit length of 6 is needed because the text contains zero bytes, at which QByteArray
    // would otherwise stop.
    QTest::newRow("UTF-16 text") << QByteArray("\xFF\xFEh\0i\0", 6);
}

void TstProjectTabs::undecodableFileIsNeverOverwritten()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeBytes(at("a.tvk"), bytes));
    openTabs({"a.tvk"});
    const QString path = at("a.tvk");
    // The buffer is empty text rather than unset, so an ordinary save would wipe the file;
    // isUnreadable() is what tells this case from an empty file.
    QCOMPARE(m_service->buffer(path), std::optional<QString>(QString()));
    QVERIFY(m_service->isUnreadable(path));
    QVERIFY(!m_service->isDirty(path));

    m_service->setBuffer(path, "typed anyway");
    QVERIFY(!m_service->saveFile(path, "typed anyway"));
    // Saving empty text is refused as well, and so is the typed text above; the block belongs to
    // the path, whatever the text.
    QVERIFY(!m_service->saveFile(path, QString()));

    QCOMPARE(readBytes(path), bytes);
    // The typed text is not dropped after the refusal, so the path still counts as unsaved.
    QVERIFY(m_service->isDirty(path));
}

void TstProjectTabs::unreadableFileGetsAnotherChance()
{
    QVERIFY(writeBytes(at("a.tvk"), "\xFF"));
    openTabs({"a.tvk"});
    m_service->closeTab(at("a.tvk"));
    QVERIFY(writeBytes(at("a.tvk"), "fixed"));

    // Opening again reads the disk afresh here, unlike for a readable file, whose buffer is
    // reused. Once the bytes decode, saving is allowed again.
    openTabs({"a.tvk"});

    QVERIFY(!m_service->isUnreadable(at("a.tvk")));
    QCOMPARE(m_service->buffer(at("a.tvk")), std::optional<QString>("fixed"));
    QVERIFY(m_service->saveFile(at("a.tvk"), "saved"));
}

// The buffer's document holds line feeds only: the end of line 1 is before
// its CR LF, and saving writes CR LF and the byte-order mark back.
void TstProjectTabs::editedCrlfLineStaysCrlf()
{
    const QString path = at("a.tvk");
    QVERIFY(writeBytes(path, "\xEF\xBB\xBFलेख(\"क\")\r\nराख x = 9\r\n"));
    openTabs({"a.tvk"});
    QTextDocument *document = m_service->textBuffer(path)->document();
    QVERIFY(!document->toRawText().contains(u'\r'));

    QTextCursor end(document->firstBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    end.insertText(QStringLiteral("9"));
    // The edit went through the document and not through setBuffer(), so the service has to notice
    // changes made there too.
    QVERIFY(m_service->isDirty(path));
    QVERIFY(m_service->saveBuffer(path));

    QCOMPARE(readBytes(path), QByteArray("\xEF\xBB\xBFलेख(\"क\")9\r\nराख x = 9\r\n"));
    QVERIFY(!m_service->isDirty(path));
}

void TstProjectTabs::mixedLineEndingsAreUnifiedOnSave()
{
    const QString path = at("a.tvk");
    QVERIFY(writeBytes(path, "one\r\ntwo\nthree\r\n"));
    openTabs({"a.tvk"});
    QVERIFY(m_service->textBuffer(path)->hasMixedLineEndings());
    // Loading leaves the path clean even though a save would change its bytes; saveBuffer() must
    // therefore write clean buffers too.
    QVERIFY(!m_service->isDirty(path));
    QVERIFY(m_service->saveBuffer(path));
    // CR LF is both the first and the more frequent ending in this file, so the result does not
    // show which of the two decides.
    QCOMPARE(readBytes(path), QByteArray("one\r\ntwo\r\nthree\r\n"));
}

void TstProjectTabs::textWithStandInCharactersIsNeverWritten()
{
    const QString path = at("a.tvk");
    // U+FDD2 is a Unicode noncharacter, but it encodes to valid UTF-8, so this file decodes
    // without error and needs a check of its own.
    const QByteArray bytes = QStringLiteral("a").toUtf8() + QString(QChar(0xFDD2)).toUtf8() + "b\n";
    QVERIFY(writeBytes(path, bytes));
    openTabs({"a.tvk"});
    QCOMPARE(m_service->textBuffer(path)->access(), TextBuffer::Access::unsupportedText);

    QVERIFY(!m_service->saveBuffer(path));
    // The new text has no such character and is still refused, because the file's access decides
    // and not the text passed in.
    QVERIFY(!m_service->saveFile(path, QStringLiteral("other")));
    QCOMPARE(readBytes(path), bytes);
}

void TstProjectTabs::largeFileIsReadOffTheUiThread()
{
    const QString path = at("big.tvk");
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += "राख क" + QByteArray::number(i) + " = " + QByteArray::number(i) + "\r\n";
    // Guards the test itself: if the limit were raised above this size, the file would no longer
    // take the background route.
    QVERIFY(bytes.size() > ProjectService::readInBackgroundBytes);
    QVERIFY(writeBytes(path, bytes));
    QSignalSpy changed(m_service.get(), &ProjectService::changed);

    openTabs({"big.tvk"});

    const TextBuffer *buffer = m_service->textBuffer(path);
    // openTab() returns before the text is there, and the event loop has not run since.
    QVERIFY(buffer->isLoading());
    // Saving during loading must fail, or a document that is not yet filled could replace the
    // file.
    QVERIFY(!m_service->saveBuffer(path));
    QVERIFY(QTest::qWaitFor([&] { return !buffer->isLoading(); }, 30000));
    // 20,000 lines that each end in a line break give 20,001 blocks, the last one empty.
    QCOMPARE(buffer->document()->blockCount(), 20001);
    QCOMPARE(m_service->buffer(path)->toUtf8(), bytes);
    QVERIFY(!m_service->isDirty(path));
    // One signal could come from opening the tab alone; a second is needed to announce text that
    // arrives later.
    QVERIFY(changed.count() >= 2);
    QVERIFY(m_service->saveBuffer(path));
    QCOMPARE(readBytes(path), bytes);
}

void TstProjectTabs::dirtyChangedNamesThePathOnFlipsOnly()
{
    openTabs({"a.tvk", "b.tvk"});
    QSignalSpy dirty(m_service.get(), &ProjectService::dirtyChanged);
    QSignalSpy changed(m_service.get(), &ProjectService::changed);
    QTextCursor cursor(m_service->textBuffer(at("a.tvk"))->document());
    // Inserting letter by letter makes five separate edits. Only the first turns the path from
    // clean to dirty, so one signal is expected and not five.
    for (const QChar c : QStringLiteral("typed"))
        cursor.insertText(QString(c));

    QCOMPARE(dirty.count(), 1);
    QCOMPARE(dirty.first().at(0).toString(), at("a.tvk"));
    // The second argument is the new state: true after the first letter, false after the save.
    QCOMPARE(dirty.first().at(1).toBool(), true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(m_service->saveBuffer(at("a.tvk")));
    QCOMPARE(dirty.last().at(1).toBool(), false);
}

void TstProjectTabs::bufferedPathsListClosedTabsToo()
{
    openTabs({"a.tvk", "b.tvk"});
    m_service->closeTab(at("a.tvk"));
    QStringList buffered = m_service->bufferedPaths();
    // The order of bufferedPaths() is not relied on. c.tvk belongs to the project but was never
    // opened, so it has no buffer and must be absent.
    buffered.sort();
    QCOMPARE(buffered, (QStringList{at("a.tvk"), at("b.tvk")}));
}

QTEST_GUILESS_MAIN(TstProjectTabs)
#include "tst_project_tabs.moc"

/*
 * Changes or deletes files on disk beneath an open workspace and checks what the editor, the
 * project's buffers and the toast make of it. Each test opens its tabs through a fixture that is
 * rebuilt for every data row, touches the file directly, then polls with the event loop running
 * until the change has come through. Clean tabs take the new text, an edited tab keeps its own,
 * and a tab whose file is gone or cannot be decoded stays open. Where Ctrl+S follows, the bytes on
 * disk show whether the save went through.
 */
#include "editor_screen_fixture.h"

#include <QFile>
#include <QLabel>
#include <QStandardPaths>

using project_fixture::readBytes;
using project_fixture::writeBytes;

namespace {

// Begins with a space because the toast puts the file name directly in front of it.
const QString notice = QStringLiteral(" डिस्कमा परिवर्तन भयो; तपाईंको परिवर्तन राखिएको छ");

} // namespace

// The workspace follows changes that other programs make to open files.
class TstEditorScreenDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void activeCleanTabReloadsAndKeepsTheCaret_data();
    void activeCleanTabReloadsAndKeepsTheCaret();
    void inactiveCleanTabShowsTheNewTextWhenActivated();
    void dirtyTabKeepsTheUsersTextAndTellsSo();
    void deletedFilesTabStaysAndCtrlSWritesItBack();
    void undecodableBytesFromOutsideMakeTheTabReadOnly();

private:
    std::unique_ptr<EditorScreenFixture> f;
};

void TstEditorScreenDisk::initTestCase()
{
    // Test mode points QStandardPaths at separate locations, so a run leaves the user's own
    // settings and data alone. It has to be set before the first fixture is built.
    QStandardPaths::setTestModeEnabled(true);
}

void TstEditorScreenDisk::init()
{
    f = std::make_unique<EditorScreenFixture>();
    QVERIFY(f->setUp({{QStringLiteral("a.tvk"), "alpha\nbeta\ngamma"}, {QStringLiteral("b.tvk"), "other"}}));
    // toastMessage() would report a toast left by an earlier test as if this one had raised it,
    // which would break the check for an empty message.
    if (detail::AppToast::active())
        delete detail::AppToast::active();
}

void TstEditorScreenDisk::cleanup()
{
    f.reset();
}

void TstEditorScreenDisk::activeCleanTabReloadsAndKeepsTheCaret_data()
{
    QTest::addColumn<QByteArray>("disk");
    QTest::addColumn<int>("caret");  // before: on "beta", after the "t"

    // The caret starts at 9 because "beta" begins at 6. Four characters added above move it to 13.
    // If its own line is rewritten it goes to that line's start, 6, and if the text now ends
    // before it, to the end, 2.
    QTest::newRow("lines added above") << QByteArray("top\nalpha\nbeta\ngamma") << 13;
    QTest::newRow("lines added below") << QByteArray("alpha\nbeta\ngamma\ndelta") << 9;
    QTest::newRow("caret line rewritten") << QByteArray("alpha\nBETA!\ngamma") << 6;
    QTest::newRow("text cut short") << QByteArray("al") << 2;
}

void TstEditorScreenDisk::activeCleanTabReloadsAndKeepsTheCaret()
{
    QFETCH(QByteArray, disk);
    QFETCH(int, caret);
    f->openTab(QStringLiteral("a.tvk"));
    f->focusEditor();
    f->controller().setSelection(9, 9);
    QCOMPARE(f->editor()->textCursor().position(), 9);

    QVERIFY(writeBytes(f->path(QStringLiteral("a.tvk")), disk));

    QVERIFY(QTest::qWaitFor([&] { return f->controller().text() == QString::fromUtf8(disk); }));
    QCOMPARE(f->editor()->toPlainText(), QString::fromUtf8(disk));
    QCOMPARE(f->editor()->textCursor().position(), caret);
    QVERIFY(!f->project.isDirty(f->path(QStringLiteral("a.tvk"))));
    QCOMPARE(f->project.savedContent(f->path(QStringLiteral("a.tvk"))), QString::fromUtf8(disk));
    QVERIFY(!f->screen->hasUnsavedChanges());
    QCOMPARE(f->toastMessage(), QString());
}

void TstEditorScreenDisk::inactiveCleanTabShowsTheNewTextWhenActivated()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("b.tvk"));

    QVERIFY(writeBytes(f->path(QStringLiteral("a.tvk")), "changed elsewhere"));
    // b.tvk is the active tab, so the new text shows up in the project's buffer first, while the
    // controller must still hold b's text.
    QVERIFY(QTest::qWaitFor([&] { return f->project.buffer(f->path(QStringLiteral("a.tvk"))) == "changed elsewhere"; }));
    QCOMPARE(f->controller().text(), QStringLiteral("other"));

    f->project.activateTab(f->path(QStringLiteral("a.tvk")));
    QCOMPARE(f->controller().text(), QStringLiteral("changed elsewhere"));
    QVERIFY(!f->screen->hasUnsavedChanges());
}

void TstEditorScreenDisk::dirtyTabKeepsTheUsersTextAndTellsSo()
{
    f->openTab(QStringLiteral("a.tvk"));
    f->focusEditor();
    QTest::keyClick(f->editor(), Qt::Key_End, Qt::ControlModifier);
    EditorScreenFixture::typeText(f->editor(), QStringLiteral("!"));
    QCOMPARE(f->controller().text(), QStringLiteral("alpha\nbeta\ngamma!"));

    QVERIFY(writeBytes(f->path(QStringLiteral("a.tvk")), "from outside"));

    QVERIFY(QTest::qWaitFor([&] { return f->toastMessage() == QStringLiteral("a.tvk") + notice; }));
    QVERIFY(!detail::AppToast::active()->isError());
    QCOMPARE(f->controller().text(), QStringLiteral("alpha\nbeta\ngamma!"));
    QVERIFY(f->project.isDirty(f->path(QStringLiteral("a.tvk"))));

    // Saving puts the user's text over the outside version; after that the buffer and the disk
    // agree and the tab is clean again.
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(f->path(QStringLiteral("a.tvk"))), QByteArray("alpha\nbeta\ngamma!"));
    QVERIFY(!f->project.isDirty(f->path(QStringLiteral("a.tvk"))));
}

void TstEditorScreenDisk::deletedFilesTabStaysAndCtrlSWritesItBack()
{
    const QString path = f->path(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("a.tvk"));
    f->focusEditor();

    QVERIFY(QFile::remove(path));
    // Without this wait the checks below would pass before the deletion had been noticed at all.
    QVERIFY(QTest::qWaitFor([&] { return !ProjectService::findNode(f->project.files(), path); }));

    QCOMPARE(f->project.activePath(), path);
    QCOMPARE(f->controller().text(), QStringLiteral("alpha\nbeta\ngamma"));
    QVERIFY(!f->editor()->isReadOnly());

    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(path), QByteArray("alpha\nbeta\ngamma"));
    QCOMPARE(f->toastMessage(), QStringLiteral("फाइल सुरक्षित गरियो"));
    QVERIFY(QTest::qWaitFor([&] { return ProjectService::findNode(f->project.files(), path).has_value(); }));
}

void TstEditorScreenDisk::undecodableBytesFromOutsideMakeTheTabReadOnly()
{
    const QString path = f->path(QStringLiteral("a.tvk"));
    f->openTab(QStringLiteral("a.tvk"));
    f->focusEditor();
    auto *readOnlyNotice = f->screen->findChild<QLabel *>(QStringLiteral("fileNotice"));
    QVERIFY(!readOnlyNotice->isVisible());
    // The length is passed because the data holds zero bytes, at which a C string would end. The
    // byte 0xFF cannot occur in UTF-8.
    const QByteArray outside("\xFF\xFE\x00l\x00e\x00k\x00h", 9);

    QVERIFY(writeBytes(path, outside));

    QTRY_VERIFY(readOnlyNotice->isVisible());
    QVERIFY(readOnlyNotice->text().contains(QStringLiteral("पढ्न सकिएन")));
    QVERIFY(f->editor()->isReadOnly());
    QCOMPARE(f->controller().text(), QString());
    // The controller is empty now, so a save that went through would wipe the file; the unchanged
    // bytes show that Ctrl+S wrote nothing.
    QTest::keyClick(f->editor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readBytes(path), outside);
    QVERIFY(!f->screen->hasUnsavedChanges());
}

QTEST_MAIN(TstEditorScreenDisk)
#include "tst_editor_screen_disk.moc"

/*
 * Drives the screen for creating a project through real clicks and key presses and checks what
 * happens on disk, in the project service, in the recent list and in the navigator. Each test
 * starts with a home folder of its own and a plain page at the bottom of the navigator; open()
 * puts the screen on top of it. A successful creation or a cancel must lead back to that page,
 * while a refused name must leave the screen in place with an error. The folder dialog is replaced
 * by a callback, which cleanup() takes out again.
 */
#include "core/file_dialogs.h"
#include "core/navigator.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/welcome/feature_row.h"
#include "features/welcome/new_project_screen.h"
#include "features/project/project_service.h"
#include "features/project/recent_projects_service.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

class TstNewProjectScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedNames_data();
    void refusedNames();
    void existingFileMakesCreationFail();
    void createsInTheDefaultLocationWithItsParents();
    void enterInTheNameFieldCreates();
    void pickedLocationIsUsed();
    void cancelledPickerKeepsTheLocation();
    void cancelAndBackCreateNothing_data();
    void cancelAndBackCreateNothing();
    void fitsTheWindowAtEveryZoom();

private:
    // Returns null if the screen did not become the current page or its name field did not get the
    // focus, so callers verify the result before they use it.
    NewProjectScreen *open();
    QString native(const QString &path) const { return QDir::toNativeSeparators(path); }

    // Declared and built in the order of dependence: theme after zoom, navigator after the
    // services its screens are given. cleanup() releases them the other way round.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<ZoomController> m_zoom;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<ProjectService> m_project;
    std::unique_ptr<RecentProjectsService> m_recent;
    std::unique_ptr<Navigator> m_navigator;
    QWidget *m_homePage = nullptr;
};

void TstNewProjectScreen::initTestCase()
{
    // Sends QStandardPaths lookups to test locations before any service is built, so that files
    // kept there are not the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TstNewProjectScreen::init()
{
    // A fresh home folder per test, so that the default projects folder does not exist yet.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Has to happen before the screen is opened, since the default location is expected below this
    // home folder.
    qputenv("HOME", QFile::encodeName(m_home->path()));
    // On Windows this variable usually names the home folder; without it, it cannot point
    // somewhere other than HOME.
    qunsetenv("USERPROFILE");
    // Removed before the service is constructed, so that no entry from an earlier test can be
    // read.
    QFile::remove(RecentProjectsService::storageFile());

    m_zoom = std::make_unique<ZoomController>();
    m_theme = std::make_unique<Theme>(*m_zoom);
    m_project = std::make_unique<ProjectService>();
    m_recent = std::make_unique<RecentProjectsService>();
    // The link between the two services: an opened project is added to the recent list. The
    // callback reaches the list through the member, so m_recent has to exist whenever a project
    // opens.
    m_project->setOnProjectOpened([this](const QString &path) { m_recent->add(path); });
    m_navigator = std::make_unique<Navigator>();
    m_navigator->resize(1200, 800);
    m_homePage = new QWidget;
    m_navigator->push(m_homePage);
    m_navigator->show();
    // Widgets get the keyboard focus only in an active window, and open() waits for that focus.
    QVERIFY(QTest::qWaitForWindowActive(m_navigator.get()));
}

void TstNewProjectScreen::cleanup()
{
    // The picker is global and may hold a callback that refers to local variables of the finished
    // test, so it must not stay set.
    core::setFolderPicker({});
    // The navigator goes first because its pages were given references to the services and the
    // theme.
    m_navigator.reset();
    m_recent.reset();
    m_project.reset();
    m_theme.reset();
    m_zoom.reset();
    m_home.reset();
}

NewProjectScreen *TstNewProjectScreen::open()
{
    // The screen is opened from the home page by the free function, so the way onto the navigator
    // is tested too.
    openNewProjectScreen(m_homePage, {*m_project, *m_recent, *m_zoom, *m_theme});
    auto *screen = qobject_cast<NewProjectScreen *>(m_navigator->currentWidget());
    // The name field has the focus when the screen opens.
    if (screen && !QTest::qWaitFor([screen] { return screen->nameField()->hasFocus(); }))
        return nullptr;
    return screen;
}

void TstNewProjectScreen::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");

    const QString empty = QStringLiteral("प्रोजेक्ट नाम लेख्नुहोस्");
    const QString invalid = QStringLiteral("प्रोजेक्ट नाममा अमान्य क्यारेक्टर छ");
    const QString exists = QStringLiteral("निर्देशिका पहिल्यै अवस्थित छ: ");
    QTest::newRow("nothing") << QString() << empty;
    QTest::newRow("spaces only") << QStringLiteral("   ") << empty;
    const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    // One row for each of the nine characters, placed between two letters as in "a:b", so that the
    // character itself is the reason for the refusal.
    for (QChar c : forbidden)
        QTest::newRow(qPrintable(QStringLiteral("forbidden %1").arg(c))) << QStringLiteral("a%1b").arg(c) << invalid;
    // The message ends with the bare folder name, not with its path.
    QTest::newRow("existing folder") << QStringLiteral("taken") << exists + QStringLiteral("taken");
    QTest::newRow("existing folder, surrounding spaces trimmed") << QStringLiteral("  taken  ")
                                                                  << exists + QStringLiteral("taken");
}

void TstNewProjectScreen::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    // The folder is made for all rows, though only the last two collide with it, so the default
    // location exists each time.
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("TarvikProjects/taken")));
    NewProjectScreen *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->error(), std::nullopt);
    screen->nameField()->setText(name);
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("createButton")), Qt::LeftButton);
    QCOMPARE(screen->error(), std::optional<QString>(error));
    auto *shown = screen->findChild<QLabel *>(QStringLiteral("errorText"));
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->text(), error);
    // A refusal leaves the screen open for another try and opens no project.
    QCOMPARE(m_navigator->currentWidget(), screen);
    QCOMPARE(m_project->rootPath(), std::nullopt);
    // Typing does not clear the message; only the next attempt replaces it.
    QTest::keyClicks(screen->nameField(), QStringLiteral("x"));
    QCOMPARE(screen->error(), std::optional<QString>(error));
}

void TstNewProjectScreen::existingFileMakesCreationFail()
{
    // The name is valid and no folder has it, but a plain file does, so this reaches the failure
    // of the creation itself rather than the message for an existing folder.
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("TarvikProjects")));
    QFile file(m_home->filePath(QStringLiteral("TarvikProjects/notes")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    NewProjectScreen *screen = open();
    QVERIFY(screen);
    screen->nameField()->setText(QStringLiteral("notes"));
    QTest::keyClick(screen->nameField(), Qt::Key_Return);
    QVERIFY(screen->error());
    // First in Nepali what is in the way, then the system's words and the path.
    QVERIFY2(screen->error()->startsWith(QStringLiteral("प्रोजेक्ट बनाउन सकिएन: त्यहाँ यही नामको फाइल छ")),
             qPrintable(*screen->error()));
    // The path stands last in the message, inside a closing bracket.
    QVERIFY2(screen->error()->endsWith(native(file.fileName()) + u')'), qPrintable(*screen->error()));
    // The file in the way must survive the attempt.
    QVERIFY(QFileInfo(file.fileName()).isFile());
    QCOMPARE(m_navigator->currentWidget(), screen);
}

void TstNewProjectScreen::createsInTheDefaultLocationWithItsParents()
{
    const QString defaultLocation = native(m_home->filePath(QStringLiteral("TarvikProjects")));
    // Makes sure that the folder really is missing, otherwise the test would not show that the
    // parent is created too.
    QVERIFY(!QFileInfo::exists(defaultLocation));
    NewProjectScreen *screen = open();
    QVERIFY(screen);
    QCOMPARE(screen->location(), defaultLocation);
    // Spaces around the name are cut off, while the one inside stays: the folder is "hello world".
    screen->nameField()->setText(QStringLiteral("  hello world "));
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("createButton")), Qt::LeftButton);

    const QString project = defaultLocation + QDir::separator() + QStringLiteral("hello world");
    QVERIFY(QFileInfo(project).isDir());
    // Keeps the event loop running until the page has changed, as the return need not be complete
    // when the click returns.
    QTRY_COMPARE(m_navigator->currentWidget(), m_homePage);
    QCOMPARE(m_project->rootPath(), std::optional<QString>(project));
    QVERIFY(m_project->files().isEmpty());
    // The recent list holds the canonical path, while rootPath() keeps the path as it was put
    // together. The two differ when the temporary folder is reached through a symbolic link.
    QCOMPARE(m_recent->paths().value(0), native(QFileInfo(project).canonicalFilePath()));
}

void TstNewProjectScreen::enterInTheNameFieldCreates()
{
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("TarvikProjects/older")));
    // With an older entry in the list, the checks below show that the new project is put in front
    // and the old one is kept.
    m_recent->add(m_home->filePath(QStringLiteral("TarvikProjects/older")));
    NewProjectScreen *screen = open();
    QVERIFY(screen);
    QTest::keyClicks(screen->nameField(), QStringLiteral("calc"));
    QTest::keyClick(screen->nameField(), Qt::Key_Return);
    const QString project = native(m_home->filePath(QStringLiteral("TarvikProjects/calc")));
    QTRY_COMPARE(m_project->rootPath(), std::optional<QString>(project));
    QTRY_COMPARE(m_navigator->currentWidget(), m_homePage);
    QCOMPARE(m_recent->paths().size(), 2);
    QCOMPARE(m_recent->paths().first(), native(QFileInfo(project).canonicalFilePath()));
}

void TstNewProjectScreen::pickedLocationIsUsed()
{
    // Neither of these two folders exists, so creating the project has to make both on the way.
    const QString picked = native(m_home->filePath(QStringLiteral("elsewhere/deeper")));
    QString askedTitle;
    QString askedStart;
    // Stands in for the dialog and records what it was asked, so that the title and the starting
    // folder can be checked.
    core::setFolderPicker([&](QWidget *, const QString &title, const QString &start) -> std::optional<QString> {
        askedTitle = title;
        askedStart = start;
        return picked;
    });
    NewProjectScreen *screen = open();
    QVERIFY(screen);
    const QString before = screen->location();
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("pickLocationButton")), Qt::LeftButton);
    QCOMPARE(askedTitle, QStringLiteral("प्रोजेक्ट स्थान चयन गर्नुहोस्"));
    QCOMPARE(askedStart, before);
    QCOMPARE(screen->location(), picked);
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("locationText"))->text(), picked);

    screen->nameField()->setText(QStringLiteral("p"));
    QTest::keyClick(screen->nameField(), Qt::Key_Return);
    QTRY_COMPARE(m_project->rootPath(), std::optional<QString>(picked + QDir::separator() + QStringLiteral("p")));
    // With another location picked, the default folder must not be created on the side.
    QVERIFY(!QFileInfo::exists(before));
}

void TstNewProjectScreen::cancelledPickerKeepsTheLocation()
{
    // This is an optional that holds an empty string, not an empty optional: an empty path has to
    // count as cancelled too.
    core::setFolderPicker([](QWidget *, const QString &, const QString &) -> std::optional<QString> { return QString(); });
    NewProjectScreen *screen = open();
    QVERIFY(screen);
    const QString before = screen->location();
    QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("pickLocationButton")), Qt::LeftButton);
    QCOMPARE(screen->location(), before);
}

void TstNewProjectScreen::cancelAndBackCreateNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << QStringLiteral("cancelButton");
    QTest::newRow("back") << QStringLiteral("backButton");
    // The empty button name selects the Escape key in the test below.
    QTest::newRow("Escape in the name field") << QString();
}

void TstNewProjectScreen::cancelAndBackCreateNothing()
{
    QFETCH(QString, button);
    NewProjectScreen *screen = open();
    QVERIFY(screen);
    // The name is valid, so nothing but leaving the screen keeps the project from being created.
    screen->nameField()->setText(QStringLiteral("never"));
    if (button.isEmpty()) {
        QTest::keyClick(screen->nameField(), Qt::Key_Escape);
    } else {
        // Looked up by the common base class, so the test does not depend on the kind of button
        // each one is.
        auto *target = screen->findChild<QAbstractButton *>(button);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton);
    }
    QTRY_COMPARE(m_navigator->currentWidget(), m_homePage);
    // Not even the parent folder may appear.
    QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral("TarvikProjects"))));
    QCOMPARE(m_project->rootPath(), std::nullopt);
}

// At every zoom step the window keeps its size; what is taller scrolls, and
// no text is squeezed below its height.
void TstNewProjectScreen::fitsTheWindowAtEveryZoom()
{
    // Declared on the stack: the navigator and the screen become its children and are destroyed
    // with it, before cleanup() releases the services they use.
    QWidget window;
    auto *navigator = new Navigator;
    (new QVBoxLayout(&window))->addWidget(navigator);
    window.resize(1280, 800);
    NewProjectScreen *screen = new NewProjectScreen({*m_project, *m_recent, *m_zoom, *m_theme});
    navigator->push(screen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Whole steps from 5 to 20 give zooms from 0.5 to 2.0; adding 0.1 repeatedly would gather
    // rounding errors.
    for (int step = 5; step <= 20; ++step) {
        m_zoom->setValue(step / 10.0);
        // Lets the layout requests caused by the new zoom be handled before anything is measured.
        QCoreApplication::processEvents();
        QCOMPARE(window.size(), QSize(1280, 800));
        // A minimum height above 800 would force the window to grow instead of letting its content
        // scroll.
        QVERIFY2(navigator->minimumSizeHint().height() <= 800, qPrintable(QString::number(step)));
        // The form is never wider than its half: its buttons are wholly shown.
        auto *formArea = screen->findChild<QScrollArea *>(QStringLiteral("formArea"));
        // A maximum of 0 means that there is nothing to scroll sideways.
        QCOMPARE(formArea->horizontalScrollBar()->maximum(), 0);
        auto *create = screen->findChild<QPushButton *>(QStringLiteral("createButton"));
        // Measured in viewport coordinates, where right() is the last column inside the rectangle;
        // it must therefore stay below the width, not just equal it.
        const QRect onArea(create->mapTo(formArea->viewport(), QPoint(0, 0)), create->size());
        QVERIFY2(onArea.left() >= 0 && onArea.right() < formArea->viewport()->width(),
                 qPrintable(QStringLiteral("zoom %1").arg(step / 10.0)));
        for (QLabel *label : screen->findChildren<QLabel *>()) {
            // Hidden labels may have no valid size yet, and only wrapped text has a height that
            // depends on its width.
            if (!label->isVisibleTo(screen) || !label->wordWrap())
                continue;
            // Applies a layout that is still pending, so that the height read next belongs to the
            // current zoom.
            label->parentWidget()->layout()->activate();
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("zoom %1: %2 is %3 px, needs %4")
                                    .arg(step / 10.0)
                                    .arg(label->text().left(20))
                                    .arg(label->height())
                                    .arg(label->heightForWidth(label->width()))));
        }
    }
    QVERIFY(screen->findChild<QScrollArea *>(QStringLiteral("infoArea")));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TstNewProjectScreen)
#include "tst_new_project_screen.moc"


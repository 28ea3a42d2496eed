/*
 * Tests the start screen with real services: how the list of recent projects turns into tiles, how
 * mouse and keyboard reach the commands, and how the screen fits its zoom and width. init() shows
 * a fresh screen in a navigator, and the tests feed it through m_recent, whose changes must reach
 * the tiles. Opening a project closes the circle, because a callback adds its path to the same
 * list. Opening runs on after the click or key press, so its results are waited for, while new
 * tiles are expected at once. The folder dialog is replaced by a callback.
 */
#include "core/file_dialogs.h"
#include "core/navigator.h"
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/commands/ide_menu_bar.h"
#include "features/welcome/recent_project_tile.h"
#include "features/welcome/sidebar_item.h"
#include "features/welcome/welcome_button.h"
#include "features/welcome/welcome_screen.h"
#include "features/welcome/new_project_screen.h"
#include "features/project/project_service.h"
#include "features/project/recent_projects_service.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using detail::RecentProjectTile;

class TstWelcomeScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstStartShowsNoRecentSection();
    void sevenRecentProjectsShowTheNewestFive();
    void removingATileShowsTheSixth();
    void clickingATileOpensItsProject();
    void tabAndAKeyOpenATile_data();
    void tabAndAKeyOpenATile();
    void tabAndEnterChooseASidebarEntry();
    void tileName_data();
    void tileName();
    void forwardSlashPathShowsItsLastFolder();
    void projectsEntryIsDrawnSelected();
    void ctrlOAsksForAFolderAndOpensIt();
    void cancelledPickerOpensNothing();
    void ctrlShiftNOpensTheNewProjectScreen();
    void menuOffersOnlyTheCommandsWithoutAProject();
    void zoomScalesSidebarAndButtons();
    void buttonsShrinkToFitANarrowWindow();
    void buttonsFitWhenFirstShownNarrow();

private:
    // Creates the folder and returns its canonical path with native separators, the spelling in
    // which the tests compare tiles, recent paths and the project root.
    QString makeFolder(const QString &name);
    QStringList shownPaths() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ZoomController> m_zoom;
    std::unique_ptr<Theme> m_theme;
    std::unique_ptr<ProjectService> m_project;
    std::unique_ptr<RecentProjectsService> m_recent;
    std::unique_ptr<Navigator> m_navigator;
    // Set anew by init() and pushed onto the navigator; cleanup() resets the navigator without
    // touching this pointer, so it is valid only between the two.
    WelcomeScreen *m_welcome = nullptr;
};

void TstWelcomeScreen::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TstWelcomeScreen::init()
{
    // Comes before the service is constructed, so that the list starts empty.
    QFile::remove(RecentProjectsService::storageFile());
    m_dir = std::make_unique<QTemporaryDir>();
    m_zoom = std::make_unique<ZoomController>();
    m_theme = std::make_unique<Theme>(*m_zoom);
    m_project = std::make_unique<ProjectService>();
    m_recent = std::make_unique<RecentProjectsService>();
    // Called when a project has opened; clickingATileOpensItsProject() relies on it to move the
    // project to the front.
    m_project->setOnProjectOpened([this](const QString &path) { m_recent->add(path); });
    m_navigator = std::make_unique<Navigator>();
    m_navigator->resize(1200, 800);
    m_welcome = new WelcomeScreen({*m_project, *m_recent, *m_zoom, *m_theme});
    m_navigator->push(m_welcome);
    m_navigator->show();
    QVERIFY(QTest::qWaitForWindowActive(m_navigator.get()));
}

void TstWelcomeScreen::cleanup()
{
    // The picker outlives a test, while the callbacks set below refer to local variables of their
    // test.
    core::setFolderPicker({});
    // Released before the services and the theme, to which its screen was given references.
    m_navigator.reset();
    m_recent.reset();
    m_project.reset();
    m_theme.reset();
    m_zoom.reset();
    m_dir.reset();
}

QString TstWelcomeScreen::makeFolder(const QString &name)
{
    QDir(m_dir->path()).mkpath(name);
    return QDir::toNativeSeparators(QFileInfo(m_dir->filePath(name)).canonicalFilePath());
}

// Keeps the order of the tiles, so a comparison checks the sorting as well as the content.
QStringList TstWelcomeScreen::shownPaths() const
{
    QStringList paths;
    for (const RecentProjectTile *tile : m_welcome->recentTiles())
        paths.append(tile->path());
    return paths;
}

void TstWelcomeScreen::firstStartShowsNoRecentSection()
{
    auto *section = m_welcome->findChild<QWidget *>(QStringLiteral("recentSection"));
    QVERIFY(section);
    QVERIFY(!section->isVisible());
    QVERIFY(m_welcome->recentTiles().isEmpty());

    // The section has to appear on the same call, since no event loop runs between this line and
    // the check.
    m_recent->add(makeFolder(QStringLiteral("one")));
    QVERIFY(section->isVisible());
}

void TstWelcomeScreen::sevenRecentProjectsShowTheNewestFive()
{
    QStringList newestFirst;
    for (int i = 1; i <= 7; ++i) {
        const QString folder = makeFolder(QStringLiteral("p%1").arg(i));
        m_recent->add(folder);
        newestFirst.prepend(folder);
    }
    // Of p1 to p7 the tiles show p7, p6, p5, p4 and p3.
    QCOMPARE(shownPaths(), newestFirst.mid(0, 5));
    for (RecentProjectTile *tile : m_welcome->recentTiles())
        QVERIFY(tile->isVisible());
}

void TstWelcomeScreen::removingATileShowsTheSixth()
{
    QStringList newestFirst;
    for (int i = 1; i <= 7; ++i) {
        const QString folder = makeFolder(QStringLiteral("p%1").arg(i));
        m_recent->add(folder);
        newestFirst.prepend(folder);
    }
    // Index 1 is p6. Once it is gone, p2 moves up as the fifth tile: p7, p5, p4, p3, p2. The
    // stored list keeps six entries, p1 included.
    RecentProjectTile *second = m_welcome->recentTiles().at(1);
    QCOMPARE(second->removeButton()->toolTip(), QStringLiteral("हटाउनुहोस्"));
    QTest::mouseClick(second->removeButton(), Qt::LeftButton);
    newestFirst.removeAt(1);
    QCOMPARE(shownPaths(), newestFirst.mid(0, 5));
    QCOMPARE(m_recent->paths(), newestFirst);
}

void TstWelcomeScreen::clickingATileOpensItsProject()
{
    const QString older = makeFolder(QStringLiteral("older"));
    m_recent->add(older);
    m_recent->add(makeFolder(QStringLiteral("newer")));
    // The newest project comes first, so index 1 is the older one. Opening it must also move it to
    // the front, which would prove nothing for the first tile.
    RecentProjectTile *tile = m_welcome->recentTiles().at(1);
    QTest::mouseClick(tile->openArea(), Qt::LeftButton, {}, QPoint(20, tile->openArea()->height() / 2));
    QTRY_COMPARE(m_project->rootPath(), std::optional<QString>(older));
    QTRY_COMPARE(m_recent->paths().first(), older);
}

void TstWelcomeScreen::tabAndAKeyOpenATile_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TstWelcomeScreen::tabAndAKeyOpenATile()
{
    QFETCH(int, key);
    const QString older = makeFolder(QStringLiteral("older"));
    m_recent->add(older);
    m_recent->add(makeFolder(QStringLiteral("newer")));
    QWidget *openArea = m_welcome->recentTiles().at(1)->openArea();
    // The tile takes the focus by Tab but not by a click.
    QCOMPARE(openArea->focusPolicy(), Qt::TabFocus);
    openArea->setFocus(Qt::TabFocusReason);
    // Another key must do nothing; this also shows that the project opened below is due to the
    // tested key.
    QTest::keyClick(openArea, Qt::Key_A);
    QCOMPARE(m_project->rootPath(), std::nullopt);
    // A real keypad Enter comes with the keypad modifier, so the handler must not insist on a key
    // without modifiers.
    QTest::keyClick(openArea, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QTRY_COMPARE(m_project->rootPath(), std::optional<QString>(older));
}

void TstWelcomeScreen::tabAndEnterChooseASidebarEntry()
{
    // The second entry of the sidebar leads to the screen for a new project.
    detail::SidebarItem *newProject = m_welcome->sidebarItems().at(1);
    QCOMPARE(newProject->focusPolicy(), Qt::TabFocus);
    newProject->setFocus(Qt::TabFocusReason);
    QTest::keyClick(newProject, Qt::Key_Return);
    QVERIFY(qobject_cast<NewProjectScreen *>(m_navigator->currentWidget()));
}

// Windows paths have to be split on any platform, so both separators count, even mixed in one
// path. After a trailing separator nothing is left, and the name is empty.
void TstWelcomeScreen::tileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("backslashes") << "C:\\Users\\ram\\calc" << "calc";
    QTest::newRow("forward slashes") << "C:/Users/ram/calc" << "calc";
    QTest::newRow("mixed") << "C:\\Users/ram\\my app" << "my app";
    QTest::newRow("trailing separator") << "C:\\Users\\ram\\" << "";
}

void TstWelcomeScreen::tileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    // The tile stands alone, without a parent and with callbacks that do nothing, since only its
    // name is read.
    const RecentProjectTile tile(*m_theme, path, [] {}, [] {});
    QCOMPARE(tile.name(), name);
}

void TstWelcomeScreen::forwardSlashPathShowsItsLastFolder()
{
    const QString folder = makeFolder(QStringLiteral("space station"));
    // On Windows this stores a path whose separators differ from the native ones; elsewhere it
    // leaves the path as it is.
    m_recent->add(QDir::fromNativeSeparators(folder));
    const RecentProjectTile *tile = m_welcome->recentTiles().value(0);
    QVERIFY(tile);
    QCOMPARE(tile->name(), QStringLiteral("space station"));
    QVERIFY(tile->findChildren<QLabel *>().size() >= 2);
    QStringList texts;
    for (const QLabel *label : tile->findChildren<QLabel *>())
        texts.append(label->text());
    QVERIFY(texts.contains(QStringLiteral("space station")));
}

void TstWelcomeScreen::projectsEntryIsDrawnSelected()
{
    const QList<detail::SidebarItem *> items = m_welcome->sidebarItems();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items.first()->label(), QStringLiteral("प्रोजेक्टहरू"));
    QVERIFY(items.first()->isSelected());
    for (const detail::SidebarItem *item : items.mid(1))
        QVERIFY(!item->isSelected());

    // Its background carries the accent tint; the others show the sidebar colour.
    const QImage image = m_welcome->grab().toImage();
    // Reads one pixel of the grabbed screen, 6 pixels inside the entry's right edge at half its
    // height. The position is mapped to the screen first, because the image covers all of it.
    const auto backgroundOf = [&](const QWidget *item) {
        return image.pixelColor(item->mapTo(m_welcome, QPoint(item->width() - 6, item->height() / 2)));
    };
    const QColor sidebar = QColor::fromRgba(0xFF232333);
    const QColor accent = QColor::fromRgba(0xFF7C4DFF);
    // Mixes 84 percent sidebar colour with 16 percent accent. For red that is (35 * 84 + 124 * 16)
    // / 100 = 49; the whole colour is 49, 41, 83.
    const QColor tinted((sidebar.red() * 84 + accent.red() * 16) / 100, (sidebar.green() * 84 + accent.green() * 16) / 100,
                        (sidebar.blue() * 84 + accent.blue() * 16) / 100);
    // Allows for rounding while blending. The tint differs from the plain sidebar by 14, 6 and 32,
    // so a tolerance of 3 still tells them apart.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
    };
    QVERIFY2(near(backgroundOf(items.at(0)), tinted), qPrintable(backgroundOf(items.at(0)).name()));
    QVERIFY2(near(backgroundOf(items.at(2)), sidebar), qPrintable(backgroundOf(items.at(2)).name()));

    // Tapping it changes nothing visible.
    QTest::mouseClick(items.first(), Qt::LeftButton);
    QVERIFY(items.first()->isSelected());
    QCOMPARE(m_navigator->currentWidget(), m_welcome);
}

void TstWelcomeScreen::ctrlOAsksForAFolderAndOpensIt()
{
    const QString folder = makeFolder(QStringLiteral("picked"));
    int asked = 0;
    // Starting from "unset" shows that the empty strings checked below were really passed by the
    // caller.
    QString askedTitle = QStringLiteral("unset");
    QString askedStart = QStringLiteral("unset");
    core::setFolderPicker([&](QWidget *, const QString &title, const QString &start) -> std::optional<QString> {
        ++asked;
        askedTitle = title;
        askedStart = start;
        return folder;
    });
    QTest::keyClick(m_welcome, Qt::Key_O, Qt::ControlModifier);
    // Checked without waiting, so the shortcut has to call the picker before the key press
    // returns.
    QCOMPARE(asked, 1);
    QVERIFY(askedTitle.isEmpty());
    QVERIFY(askedStart.isEmpty());
    QTRY_COMPARE(m_project->rootPath(), std::optional<QString>(folder));
}

void TstWelcomeScreen::cancelledPickerOpensNothing()
{
    int asked = 0;
    core::setFolderPicker([&](QWidget *, const QString &, const QString &) -> std::optional<QString> {
        ++asked;
        return std::nullopt;
    });
    QTest::keyClick(m_welcome, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    // That nothing happens cannot be waited for, so an opening started by mistake gets 50 ms to
    // show itself before the checks.
    QTest::qWait(50);
    QCOMPARE(m_project->rootPath(), std::nullopt);
    QVERIFY(!m_project->isScanning());
}

void TstWelcomeScreen::ctrlShiftNOpensTheNewProjectScreen()
{
    QTest::keyClick(m_welcome, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(qobject_cast<NewProjectScreen *>(m_navigator->currentWidget()));
    QCOMPARE(m_project->rootPath(), std::nullopt);
}

void TstWelcomeScreen::menuOffersOnlyTheCommandsWithoutAProject()
{
    auto *menuBar = m_welcome->findChild<IdeMenuBar *>();
    QVERIFY(menuBar);
    QStringList enabled;
    for (QAction *top : menuBar->actions()) {
        for (QAction *item : top->menu()->actions()) {
            // An item's text may carry its shortcut after a tab; the part before the tab is the
            // label.
            if (!item->isSeparator() && item->isEnabled())
                enabled.append(item->text().section(QLatin1Char('\t'), 0, 0));
        }
    }
    // The number limits the whole set, while the loop below names four that must be in it. A
    // command newly enabled without a project changes this count.
    QCOMPARE(enabled.size(), 7);
    for (const QString &label : {QStringLiteral("नयाँ प्रोजेक्ट"), QStringLiteral("प्रोजेक्ट खोल्नुहोस्"),
                                 QStringLiteral("नमुना प्रोजेक्ट"), QStringLiteral("IDE बारेमा")})
        QVERIFY2(enabled.contains(label), qPrintable(enabled.join(QLatin1Char(','))));
}

void TstWelcomeScreen::zoomScalesSidebarAndButtons()
{
    auto *sidebar = m_welcome->findChild<QWidget *>(QStringLiteral("welcomeSidebar"));
    auto *button = m_welcome->findChild<detail::WelcomeButton *>();
    QVERIFY(sidebar);
    QVERIFY(button);
    // The sizes at zoom 1.0; at 2.0 they have to double, 216 to 432 and 42 to 84.
    QCOMPARE(sidebar->width(), 216);
    QCOMPARE(button->height(), 42);
    // Wide enough for the buttons at full size also at 2.0.
    m_navigator->resize(2000, 1000);
    m_zoom->setValue(2.0);
    QTRY_COMPARE(sidebar->width(), 432);
    QTRY_COMPARE(button->height(), 84);
}

// In a narrow window the two buttons are shrunk together until they fit the
// main area; a wide window shows them at full size again.
void TstWelcomeScreen::buttonsShrinkToFitANarrowWindow()
{
    auto *area = m_welcome->findChild<QWidget *>(QStringLiteral("welcomeMainArea"));
    const QList<detail::WelcomeButton *> buttons = m_welcome->findChildren<detail::WelcomeButton *>();
    QCOMPARE(buttons.size(), 2);
    // Compares in the coordinates of the main area, because the buttons need not be its direct
    // children.
    const auto insideArea = [&] {
        for (const detail::WelcomeButton *button : buttons) {
            const QRect onArea(button->mapTo(area, QPoint(0, 0)), button->size());
            if (!area->rect().contains(onArea))
                return false;
        }
        return true;
    };
    m_navigator->resize(500, 800);
    QTRY_VERIFY(insideArea());
    QVERIFY(buttons.first()->scale() < 1.0);
    // Both share one scale, so they keep matching sizes even if just one of them would be too
    // wide.
    QCOMPARE(buttons.first()->scale(), buttons.last()->scale());
    // The same button objects are checked after widening, so the scale has to be worked out anew
    // and not only ever reduced.
    m_navigator->resize(1200, 800);
    QTRY_COMPARE(buttons.first()->scale(), 1.0);
    QVERIFY(insideArea());
}

// A page not shown yet has no width of its own: its buttons keep their full
// size until the page is shown, and are shrunk then if the window is narrow.
void TstWelcomeScreen::buttonsFitWhenFirstShownNarrow()
{
    // A navigator of its own, since the one from init() is already on screen. As a local variable
    // it is destroyed with its page before cleanup() releases the services.
    Navigator narrow;
    narrow.resize(500, 800);
    auto *page = new WelcomeScreen({*m_project, *m_recent, *m_zoom, *m_theme});
    narrow.push(page);
    const QList<detail::WelcomeButton *> buttons = page->findChildren<detail::WelcomeButton *>();
    QCOMPARE(buttons.size(), 2);
    // The navigator is already 500 wide here, but the page is not shown, so the buttons must not
    // have been shrunk yet.
    for (const detail::WelcomeButton *button : buttons)
        QCOMPARE(button->scale(), 1.0);
    narrow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&narrow));
    // Being shown for the first time has to trigger the fitting by itself, as no resize follows.
    QTRY_VERIFY(buttons.first()->scale() < 1.0);
    QCOMPARE(buttons.first()->scale(), buttons.last()->scale());
}

QTEST_MAIN(TstWelcomeScreen)
#include "tst_welcome_screen.moc"

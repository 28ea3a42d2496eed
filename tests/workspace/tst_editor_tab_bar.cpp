/*
 * Feeds lists of EditorTabInfo to an EditorTabBar and checks the widgets, scroll position and
 * signals that result. A test calls setTabs, finds tabs by path through tabWidget, and often calls
 * setTabs again with a changed list to see which widgets were kept. Clicks are observed as
 * selectRequested and closeRequested signals, and the test itself plays the owner that answers
 * with the next list. The bar sits in a real, shown window, because the scrolling and ordering
 * checks depend on actual geometry.
 */
#include "core/theme.h"
#include "core/zoom_controller.h"
#include "features/workspace/editor_tab_bar.h"

#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

class TstEditorTabBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aChangedMarkTouchesOnlyItsTab();
    void tabsComeGoAndMoveOneByOne_data();
    void tabsComeGoAndMoveOneByOne();
    void longNamesAreCutInTheMiddle();
    void activeTabIsScrolledIntoView();
    void wheelScrollsTheStrip();
    void clicksSelectAndClose();
    void doubleClickClosesOneTab_data();
    void doubleClickClosesOneTab();

private:
    // Builds file0.tvk, file1.tvk and so on under /p/. An index that matches no tab, such as the
    // default -1, marks none as dirty.
    static QList<EditorTabInfo> tabs(int count, int active, int dirty = -1);
    // Both lookups return null when the bar has no tab for the path.
    QLabel *nameOf(const QString &path) const;
    QToolButton *markOf(const QString &path) const;

    ZoomController *m_zoom = nullptr;
    Theme *m_theme = nullptr;
    QWidget *m_window = nullptr;
    EditorTabBar *m_bar = nullptr;
};

// The order follows the dependencies: the theme is built on the zoom controller, and the bar on
// the theme and the window.
void TstEditorTabBar::init()
{
    m_zoom = new ZoomController;
    m_theme = new Theme(*m_zoom);
    m_window = new QWidget;
    // The width is fixed so that twenty tabs do not fit, which the scrolling tests rely on.
    m_window->resize(600, 60);
    m_bar = new EditorTabBar(*m_theme, m_window);
    m_bar->setGeometry(0, 0, 600, m_bar->height());
    m_window->show();
    // Before the window is exposed, sizes and positions may not be final.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// Deleting the window also deletes the bar, its child. The theme goes after the bar that was given
// it, and the zoom controller last, the reverse of the order in init.
void TstEditorTabBar::cleanup()
{
    delete m_window;
    delete m_theme;
    delete m_zoom;
}

QList<EditorTabInfo> TstEditorTabBar::tabs(int count, int active, int dirty)
{
    QList<EditorTabInfo> list;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("file%1.tvk").arg(i);
        list.append({name, QStringLiteral("/p/") + name, i == active, i == dirty});
    }
    return list;
}

QLabel *TstEditorTabBar::nameOf(const QString &path) const
{
    QWidget *tab = m_bar->tabWidget(path);
    return tab ? tab->findChild<QLabel *>(QStringLiteral("tabName")) : nullptr;
}

QToolButton *TstEditorTabBar::markOf(const QString &path) const
{
    QWidget *tab = m_bar->tabWidget(path);
    return tab ? tab->findChild<QToolButton *>(QStringLiteral("tabMark")) : nullptr;
}

// A keystroke that makes a file dirty repaints that tab's mark; the other
// tabs are neither rebuilt nor changed.
void TstEditorTabBar::aChangedMarkTouchesOnlyItsTab()
{
    m_bar->setTabs(tabs(3, 1));
    // The widgets are remembered by position; getting the same pointers back later proves that
    // none was rebuilt.
    QList<QWidget *> before;
    for (const EditorTabInfo &info : m_bar->tabs())
        before.append(m_bar->tabWidget(info.path));
    // An icon's cache key changes when its content is replaced, so equal keys show that the mark
    // was left alone.
    const qint64 otherIcon = markOf(QStringLiteral("/p/file0.tvk"))->icon().cacheKey();
    const qint64 ownIcon = markOf(QStringLiteral("/p/file1.tvk"))->icon().cacheKey();

    // File1 stays the active tab in both lists, so its dirty flag is the only difference the bar
    // can react to.
    m_bar->setTabs(tabs(3, 1, 1));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_bar->tabWidget(m_bar->tabs().at(i).path), before.at(i));
    QVERIFY(markOf(QStringLiteral("/p/file1.tvk"))->property("dirty").toBool());
    QVERIFY(markOf(QStringLiteral("/p/file1.tvk"))->icon().cacheKey() != ownIcon);
    QCOMPARE(markOf(QStringLiteral("/p/file0.tvk"))->icon().cacheKey(), otherIcon);
    QVERIFY(!markOf(QStringLiteral("/p/file2.tvk"))->property("dirty").toBool());
}

void TstEditorTabBar::tabsComeGoAndMoveOneByOne_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("kept"); // paths whose widget must be the same one

    QTest::newRow("a tab opens") << QStringList{"a", "b"} << QStringList{"a", "b", "c"} << QStringList{"a", "b"};
    QTest::newRow("a tab closes") << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << QStringList{"a", "c"};
    // The bar sees only lists, so a rename looks like path b leaving and path x arriving in its
    // place. Just the neighbours a and c are required to keep their widgets.
    QTest::newRow("a tab is renamed") << QStringList{"a", "b", "c"} << QStringList{"a", "x", "c"}
                                      << QStringList{"a", "c"};
    QTest::newRow("tabs swap places") << QStringList{"a", "b"} << QStringList{"b", "a"} << QStringList{"a", "b"};
}

void TstEditorTabBar::tabsComeGoAndMoveOneByOne()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, kept);
    // The first name is the active tab, so in the swap row the active tab changes from a to b
    // together with the order.
    const auto infos = [](const QStringList &names) {
        QList<EditorTabInfo> list;
        for (const QString &name : names)
            list.append({name, QStringLiteral("/p/") + name, name == names.first(), false});
        return list;
    };
    m_bar->setTabs(infos(before));
    QMap<QString, QWidget *> widgets;
    for (const QString &name : before)
        widgets.insert(name, m_bar->tabWidget(QStringLiteral("/p/") + name));

    m_bar->setTabs(infos(after));
    for (const QString &name : kept)
        QCOMPARE(m_bar->tabWidget(QStringLiteral("/p/") + name), widgets.value(name));
    // The strip shows the tabs in the new order, each with its own name.
    QList<QWidget *> shown = m_bar->widget()->findChildren<QWidget *>(QStringLiteral("editorTab"));
    // A removed tab may still be a child of the strip while its deletion is pending, so hidden
    // widgets are left out. Asking for visibility relative to the parent keeps the answer
    // independent of the windows above it.
    shown.removeIf([](QWidget *tab) { return !tab->isVisibleTo(tab->parentWidget()); });
    QCOMPARE(shown.size(), after.size());
    // Applies pending layout changes now; otherwise x() could still give the old positions.
    m_bar->widget()->layout()->activate();
    // findChildren follows the order of the child list, not the order on screen, so the tabs are
    // sorted from left to right before being compared.
    std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(shown.at(i)->property("path").toString(), QStringLiteral("/p/") + after.at(i));
        QCOMPARE(shown.at(i)->findChild<QLabel *>(QStringLiteral("tabName"))->text(), after.at(i));
    }
}

void TstEditorTabBar::longNamesAreCutInTheMiddle()
{
    const QString name = QStringLiteral("a-very-long-file-name-that-fills-the-strip.tvk");
    const QString path = QStringLiteral("/p/src/") + name;
    m_bar->setTabs({{name, path, true, false}, {QStringLiteral("short.tvk"), QStringLiteral("/p/short.tvk"), false, false}});
    const QString shown = nameOf(path)->text();
    QVERIFY2(shown.size() < name.size() && shown.contains(QChar(0x2026)), qPrintable(shown));
    // The text before the ellipsis must be the start of the name and the text after it the end, so
    // that a cut form like "a-very…strip.tvk" passes. The end matters because it holds the file
    // extension.
    QVERIFY(name.startsWith(shown.section(QChar(0x2026), 0, 0)));
    QVERIFY(name.endsWith(shown.section(QChar(0x2026), 1)));
    // The tooltip gives the whole path, which makes up for the shortened name.
    QCOMPARE(m_bar->tabWidget(path)->toolTip(), path);
    QCOMPARE(nameOf(QStringLiteral("/p/short.tvk"))->text(), QStringLiteral("short.tvk"));
}

void TstEditorTabBar::activeTabIsScrolledIntoView()
{
    m_bar->setTabs(tabs(20, 19));
    // Maps the tab's rectangle into viewport coordinates and accepts it only if it lies wholly
    // inside; a tab cut off at the edge does not count.
    const auto inView = [this](int index) {
        QWidget *tab = m_bar->tabWidget(m_bar->tabs().at(index).path);
        const QRect onViewport(tab->mapTo(m_bar->viewport(), QPoint(0, 0)), tab->size());
        return m_bar->viewport()->rect().contains(onViewport);
    };
    // Tried repeatedly, since the strip may scroll only after its layout has been updated by the
    // event loop.
    QTRY_VERIFY(inView(19));
    // Shows that the strip really overflows. If all twenty tabs fitted, the check on tab 19 would
    // prove nothing.
    QVERIFY(!inView(0));
    m_bar->setTabs(tabs(20, 0));
    QTRY_VERIFY(inView(0));
}

void TstEditorTabBar::wheelScrollsTheStrip()
{
    m_bar->setTabs(tabs(20, 0));
    QScrollBar *bar = m_bar->horizontalScrollBar();
    // The bar has no range until the tabs are laid out, and without a range the wheel could move
    // nothing.
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    const QPoint centre = m_bar->viewport()->rect().center();
    // An angle delta of 120 is one notch of a common mouse wheel, negative when turned towards the
    // user. The turn is vertical, yet the horizontal bar must move. The event goes to the
    // viewport, where a scroll area receives its wheel input.
    QWheelEvent down(centre, m_bar->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_bar->viewport(), &down);
    QVERIFY(bar->value() > 0);
    QWheelEvent up(centre, m_bar->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_bar->viewport(), &up);
    QCOMPARE(bar->value(), 0);
}

void TstEditorTabBar::clicksSelectAndClose()
{
    m_bar->setTabs(tabs(2, 0));
    QSignalSpy selected(m_bar, &EditorTabBar::selectRequested);
    QSignalSpy closed(m_bar, &EditorTabBar::closeRequested);
    // The click lands in the middle of the tab, away from the mark, on the tab that is not active.
    QTest::mouseClick(m_bar->tabWidget(QStringLiteral("/p/file1.tvk")), Qt::LeftButton);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("/p/file1.tvk"));
    // The mark of file0 must ask for that tab to be closed, with its path as the signal's
    // argument.
    QTest::mouseClick(markOf(QStringLiteral("/p/file0.tvk")), Qt::LeftButton);
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.first().first().toString(), QStringLiteral("/p/file0.tvk"));
}

void TstEditorTabBar::doubleClickClosesOneTab_data()
{
    QTest::addColumn<bool>("onMark"); // else a right click on the tab
    QTest::newRow("close mark") << true;
    QTest::newRow("right button") << false;
}

// The first click closes the tab; the next one slides under the pointer
// before the second press of the double click arrives there.
void TstEditorTabBar::doubleClickClosesOneTab()
{
    QFETCH(bool, onMark);
    const Qt::MouseButton button = onMark ? Qt::LeftButton : Qt::RightButton;
    // Looks the widget up anew for each path, because the second half of the double click goes to
    // another tab. The cast gives both branches the same pointer type.
    const auto target = [&](const QString &path) -> QWidget * {
        return onMark ? static_cast<QWidget *>(markOf(path)) : m_bar->tabWidget(path);
    };
    m_bar->setTabs(tabs(3, 0));
    QSignalSpy closed(m_bar, &EditorTabBar::closeRequested);
    QTest::mouseClick(target(QStringLiteral("/p/file0.tvk")), button);
    QCOMPARE(closed.size(), 1);
    // Plays the owner's answer to the close request: mid(1) drops file0 and leaves file1, now
    // active, and file2.
    m_bar->setTabs(tabs(3, 1).mid(1));
    QWidget *next = target(QStringLiteral("/p/file1.tvk"));
    // Qt reports the second press of a double click as a double-click event, and the release
    // follows. Neither may close file1, so the count stays at 1.
    QTest::mouseDClick(next, button);
    QTest::mouseRelease(next, button);
    QCOMPARE(closed.size(), 1);
}

QTEST_MAIN(TstEditorTabBar)
#include "tst_editor_tab_bar.moc"

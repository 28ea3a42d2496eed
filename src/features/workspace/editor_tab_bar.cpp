/*
 * Keeps one widget per open file in a horizontally scrolling row, and turns presses on those
 * widgets into select and close requests. Data comes in through setTabs, which compares the new
 * list with the current one, reuses widgets where it can and passes each changed entry to its tab.
 * The strip never switches or closes a tab by itself: it emits a signal and waits for the next
 * setTabs call. Scrolling to the active tab is put off to the event loop, because the row's
 * geometry is not settled while tabs are still being added or moved.
 */
#include "features/workspace/editor_tab_bar.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/single_click_button.h"
#include "core/theme.h"

#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr QRgb inactiveTabBackground = 0xFF252535;
constexpr QRgb inactiveBorder = 0xFF3B3B4D;
constexpr QRgb inactiveName = 0xFF9E9E9E;

} // namespace

namespace detail {

// One tab: the file's name and its mark. Paints its own top border. Its
// content follows setInfo, so the strip never has to build it again.
class EditorTab : public QWidget
{
public:
    // A new tab is blank and has no metrics yet; createTab follows up with applyTheme and setInfo
    // before showing it.
    EditorTab(Theme &theme, QWidget *parent, std::function<void(const QString &path, bool close)> onClick)
        : QWidget(parent)
        , m_theme(theme)
        , m_name(new QLabel(this))
        , m_mark(new QToolButton(this))
        , m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("editorTab"));
        setCursor(Qt::PointingHandCursor);
        m_name->setObjectName(QStringLiteral("tabName"));
        m_mark->setObjectName(QStringLiteral("tabMark"));
        m_mark->setAutoRaise(true);
        m_mark->setFocusPolicy(Qt::NoFocus);
        m_mark->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        // The path is read at the time of the click, so a tab reused for another file reports the
        // file it shows now.
        connect(m_mark, &QToolButton::clicked, this, [this] { m_onClick(m_info.path, true); });
        SingleClickButton::install(m_mark);
        auto *row = new QHBoxLayout(this);
        row->addWidget(m_name);
        row->addWidget(m_mark);
    }

    const EditorTabInfo &info() const { return m_info; }

    // Redoes only what depends on a changed field. If just dirty flips, the mark gets a new icon
    // while the name and the background stay as they are. While m_themed is false, everything is
    // redone whatever the fields say.
    void setInfo(const EditorTabInfo &info)
    {
        // Has to be a copy: applyTheme passes m_info itself, and the comparisons below need the
        // values from before the assignment.
        const EditorTabInfo old = m_info;
        m_info = info;
        setProperty("path", info.path);
        setToolTip(info.path);
        if (!m_themed || old.name != info.name || old.active != info.active)
            applyName();
        if (!m_themed || old.dirty != info.dirty)
            applyMark();
        if (!m_themed || old.active != info.active)
            update();
        m_themed = true;
    }

    // Every metric again, after a zoom change.
    void applyTheme()
    {
        auto *row = static_cast<QHBoxLayout *>(layout());
        row->setContentsMargins(m_theme.px(12), m_theme.px(2), m_theme.px(6), 0);
        row->setSpacing(m_theme.px(6));
        m_mark->setIconSize(QSize(m_theme.px(14), m_theme.px(14)));
        // The info passed next equals the one already held, so without clearing this flag setInfo
        // would find no difference and keep the old fonts and icons.
        m_themed = false;
        setInfo(m_info);
    }

protected:
    // Acts on the press, not the release. Presses on the name also arrive here, since a plain
    // label leaves them unhandled. A left press on the mark is taken by the button, but a right
    // press there is passed on and closes the tab as well.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_onClick(m_info.path, false);
        else if (event->button() == Qt::RightButton)
            m_onClick(m_info.path, true);
    }

    // The second press of a double click does nothing: the tab under it may
    // be the next one, slid there when the first click closed this one.
    void mouseDoubleClickEvent(QMouseEvent *) override {}

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colors::of(m_info.active ? colors::background : inactiveTabBackground));
        // The active tab's border grows with the zoom, the inactive one stays a single pixel.
        const int border = m_info.active ? m_theme.px(2) : 1;
        painter.fillRect(0, 0, width(), border, colors::of(m_info.active ? colors::accent : inactiveBorder));
    }

private:
    void applyName()
    {
        const QFont font = m_theme.uiFont(12, m_info.active ? QFont::DemiBold : QFont::Normal);
        const QFontMetrics metrics(font);
        m_name->setFont(font);
        // The limit is a width, not a count: with an average character of 7 pixels the name may
        // take 24 * 7 = 168 pixels, so wide letters are cut sooner than narrow ones. The bold face
        // of the active tab has its own metrics, which is why a change of active measures again.
        m_name->setText(metrics.elidedText(m_info.name, Qt::ElideMiddle,
                                           metrics.averageCharWidth() * EditorTabBar::maxNameCharacters));
        m_name->setStyleSheet(QStringLiteral("color: %1;").arg(m_info.active ? QStringLiteral("white")
                                                                             : colors::css(inactiveName)));
    }

    void applyMark()
    {
        m_mark->setProperty("dirty", m_info.dirty);
        // Only the picture depends on dirty; a click on the dot asks to close just as a click on
        // the cross does.
        m_mark->setIcon(m_info.dirty ? dotIcon() : icons::icon(m_theme, icons::close, colors::of(inactiveName), 14));
    }

    QIcon dotIcon() const
    {
        const int size = m_theme.px(14);
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors::of(colors::accent));
        // Centred in the pixmap: at a scale of 1 the offset is (14 - 9) / 2 = 2.5 pixels on each
        // side.
        const double dot = m_theme.pxF(9);
        painter.drawEllipse(QRectF((size - dot) / 2, (size - dot) / 2, dot, dot));
        return QIcon(pixmap);
    }

    Theme &m_theme;
    QLabel *m_name;
    QToolButton *m_mark;
    std::function<void(const QString &, bool)> m_onClick;
    EditorTabInfo m_info;
    bool m_themed = false;
};

} // namespace detail

using detail::EditorTab;

EditorTabBar::EditorTabBar(Theme &theme, QWidget *parent)
    : QScrollArea(parent)
    , m_theme(theme)
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
{
    setObjectName(QStringLiteral("editorTabBar"));
    setFrameShape(QFrame::NoFrame);
    // The row is stretched to the viewport when the tabs are narrower than it, so its background
    // fills the strip.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    m_row->setObjectName(QStringLiteral("editorTabRow"));
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    // Stays the last item, as tabs are inserted at indexes below it. It takes up the spare width
    // and keeps the tabs packed at the left.
    m_rowLayout->addStretch();
    setWidget(m_row);
    setVisible(false);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &EditorTabBar::applyTheme);
}

QWidget *EditorTabBar::tabWidget(const QString &path) const
{
    for (EditorTab *tab : m_tabWidgets) {
        if (tab->info().path == path)
            return tab;
    }
    return nullptr;
}

// Tabs are matched by path; a tab whose path went away while a new path took
// its place (a rename) is reused for it.
void EditorTabBar::setTabs(const QList<EditorTabInfo> &tabs)
{
    if (tabs == m_tabs)
        return;
    // Gives an empty path when no tab is active, so losing or gaining an active tab also counts as
    // a change.
    const auto activeOf = [](const QList<EditorTabInfo> &list) {
        const auto active = std::find_if(list.cbegin(), list.cend(), [](const EditorTabInfo &info) { return info.active; });
        return active == list.cend() ? QString() : active->path;
    };
    // A new active tab, or one pushed aside by tabs that came or went, is scrolled into view.
    const bool reveal = activeOf(tabs) != activeOf(m_tabs) || tabs.size() != m_tabs.size();
    QSet<QString> newPaths;
    for (const EditorTabInfo &info : tabs)
        newPaths.insert(info.path);
    // Sorts the present widgets into those whose file stays and those free for reuse. Paths are
    // expected to be unique in the list, because the lookup gives the same widget to every entry
    // with the same path.
    QHash<QString, EditorTab *> kept;
    QList<EditorTab *> leaving;
    for (EditorTab *tab : std::as_const(m_tabWidgets)) {
        if (newPaths.contains(tab->info().path))
            kept.insert(tab->info().path, tab);
        else
            leaving.append(tab);
    }
    QList<EditorTab *> widgets;
    // Going from a, b, c to a, x, c keeps a and c, and x takes over the widget of b without any
    // move. Going from a, b, c to a, c moves c to index 1, and b is left over for removal below.
    for (int i = 0; i < tabs.size(); ++i) {
        const EditorTabInfo &info = tabs.at(i);
        EditorTab *tab = kept.value(info.path);
        if (!tab && !leaving.isEmpty())
            tab = leaving.takeFirst();
        if (!tab)
            tab = createTab(info);
        // A tab fresh from createTab already holds this info and is skipped.
        if (tab->info() != info)
            tab->setInfo(info);
        placeTab(tab, i);
        widgets.append(tab);
    }
    for (EditorTab *tab : std::as_const(leaving)) {
        m_rowLayout->removeWidget(tab);
        // Later: the click that led here may still be running in this tab.
        tab->hide();
        tab->deleteLater();
    }
    // Replaced only now, since the comparisons above needed the previous list. Both lists change
    // together to stay parallel.
    m_tabs = tabs;
    m_tabWidgets = widgets;
    setVisible(!m_tabs.isEmpty());
    if (reveal)
        scheduleRevealActiveTab();
}

EditorTab *EditorTabBar::createTab(const EditorTabInfo &info)
{
    auto *tab = new EditorTab(m_theme, m_row, [this](const QString &path, bool close) {
        if (close)
            emit closeRequested(path);
        else
            emit selectRequested(path);
    });
    tab->applyTheme();
    tab->setInfo(info);
    // A child created after its parent became visible starts out hidden.
    tab->show();
    return tab;
}

// A new tab has index -1 in the layout and so is always inserted. Calling this for indexes in
// rising order leaves the tabs already placed where they are.
void EditorTabBar::placeTab(EditorTab *tab, int index)
{
    if (m_rowLayout->indexOf(tab) == index)
        return;
    m_rowLayout->removeWidget(tab);
    m_rowLayout->insertWidget(index, tab);
}

// Once the row has been laid out with the new tabs.
void EditorTabBar::scheduleRevealActiveTab()
{
    // Several requests before the event loop runs end in a single scroll.
    if (m_revealPending)
        return;
    m_revealPending = true;
    QTimer::singleShot(0, this, &EditorTabBar::revealActiveTab);
}

void EditorTabBar::revealActiveTab()
{
    m_revealPending = false;
    for (EditorTab *tab : std::as_const(m_tabWidgets)) {
        if (!tab->info().active)
            continue;
        // Applies any outstanding layout at once, so that the tab's position is current when the
        // scroll distance is computed. With no active tab the function scrolls nowhere.
        m_rowLayout->activate();
        ensureWidgetVisible(tab, 0, 0);
        return;
    }
}

// The wheel turned either way scrolls the strip sideways; Ctrl+wheel is the zoom's.
void EditorTabBar::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // An ignored wheel event travels on to the parent widget, where the zoom can pick it up.
        event->ignore();
        return;
    }
    const QPoint delta = event->angleDelta();
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar *bar = horizontalScrollBar();
    // Multiplying before dividing keeps small touchpad deltas alive. With a step of 24, a usual
    // notch of 120 moves 120 * 24 / 40 = 72 pixels, and a delta of 10 still moves 6, where 10 / 40
    // first would give 0. The scroll bar clamps the result to its range.
    bar->setValue(bar->value() - steps * bar->singleStep() / 40);
    event->accept();
}

void EditorTabBar::applyTheme()
{
    setFixedHeight(m_theme.px(34));
    horizontalScrollBar()->setSingleStep(m_theme.px(24));
    m_row->setStyleSheet(QStringLiteral("#editorTabRow { background: %1; }").arg(colors::css(inactiveTabBackground)));
    // The lower limits keep the scroll bar visible and its handle rounded at small zoom levels.
    setStyleSheet(QStringLiteral("QScrollBar:horizontal { height: %1px; background: transparent; }"
                                 "QScrollBar::handle:horizontal { background: %2; border-radius: %3px; }"
                                 "QScrollBar::add-line, QScrollBar::sub-line { width: 0; }")
                      .arg(std::max(2, m_theme.px(4)))
                      .arg(colors::css(inactiveBorder))
                      .arg(std::max(1, m_theme.px(2))));
    for (EditorTab *tab : std::as_const(m_tabWidgets))
        tab->applyTheme();
    // New fonts and margins change the tab widths, which can push the active tab out of view.
    scheduleRevealActiveTab();
}

#include "features/workspace/editor_tab_bar.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

namespace {

constexpr QRgb inactiveTabBackground = 0xFF252535;
constexpr QRgb inactiveBorder = 0xFF3B3B4D;
constexpr QRgb inactiveName = 0xFF9E9E9E;

// One tab: the file's name and its mark. Paints its own top border.
class EditorTab : public QWidget
{
public:
    EditorTab(Theme &theme, const EditorTabInfo &info, QWidget *parent, std::function<void(bool close)> onClick)
        : QWidget(parent)
        , m_theme(theme)
        , m_info(info)
        , m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("editorTab"));
        setProperty("path", info.path);
        setCursor(Qt::PointingHandCursor);
        auto *name = new QLabel(info.name, this);
        name->setObjectName(QStringLiteral("tabName"));
        name->setFont(theme.uiFont(12, info.active ? QFont::DemiBold : QFont::Normal));
        name->setStyleSheet(QStringLiteral("color: %1;").arg(info.active ? QStringLiteral("white")
                                                                         : colors::css(inactiveName)));
        auto *mark = new QToolButton(this);
        mark->setObjectName(QStringLiteral("tabMark"));
        mark->setProperty("dirty", info.dirty);
        mark->setAutoRaise(true);
        mark->setFocusPolicy(Qt::NoFocus);
        mark->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        mark->setIconSize(QSize(theme.px(14), theme.px(14)));
        mark->setIcon(info.dirty ? dotIcon() : icons::icon(theme, icons::close, colors::of(inactiveName), 14));
        connect(mark, &QToolButton::clicked, this, [this] { m_onClick(true); });
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(theme.px(12), theme.px(2), theme.px(6), 0);
        row->setSpacing(theme.px(6));
        row->addWidget(name);
        row->addWidget(mark);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_onClick(false);
        else if (event->button() == Qt::RightButton)
            m_onClick(true);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colors::of(m_info.active ? colors::background : inactiveTabBackground));
        const int border = m_info.active ? m_theme.px(2) : 1;
        painter.fillRect(0, 0, width(), border, colors::of(m_info.active ? colors::accent : inactiveBorder));
    }

private:
    QIcon dotIcon() const
    {
        const int size = m_theme.px(14);
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors::of(colors::accent));
        const double dot = m_theme.pxF(9);
        painter.drawEllipse(QRectF((size - dot) / 2, (size - dot) / 2, dot, dot));
        return QIcon(pixmap);
    }

    Theme &m_theme;
    EditorTabInfo m_info;
    std::function<void(bool)> m_onClick;
};

} // namespace

EditorTabBar::EditorTabBar(Theme &theme, QWidget *parent)
    : QScrollArea(parent)
    , m_theme(theme)
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row))
{
    setObjectName(QStringLiteral("editorTabBar"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    m_row->setObjectName(QStringLiteral("editorTabRow"));
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_rowLayout->addStretch();
    setWidget(m_row);
    setVisible(false);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &EditorTabBar::applyTheme);
}

void EditorTabBar::setTabs(const QList<EditorTabInfo> &tabs)
{
    if (tabs == m_tabs)
        return;
    m_tabs = tabs;
    rebuild();
}

void EditorTabBar::rebuild()
{
    while (m_rowLayout->count() > 1) {
        QLayoutItem *item = m_rowLayout->takeAt(0);
        // Later: the click that led here may still be running in this tab.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    for (const EditorTabInfo &info : std::as_const(m_tabs)) {
        const QString path = info.path;
        auto *tab = new EditorTab(m_theme, info, m_row, [this, path](bool close) {
            if (close)
                emit closeRequested(path);
            else
                emit selectRequested(path);
        });
        m_rowLayout->insertWidget(m_rowLayout->count() - 1, tab);
        tab->show();
    }
    setVisible(!m_tabs.isEmpty());
}

void EditorTabBar::applyTheme()
{
    setFixedHeight(m_theme.px(34));
    m_row->setStyleSheet(QStringLiteral("#editorTabRow { background: %1; }").arg(colors::css(inactiveTabBackground)));
    rebuild();
}

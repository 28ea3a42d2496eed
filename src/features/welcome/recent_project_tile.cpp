/*
 * Builds a row whose open area and remove button are sibling widgets, so a click on the button
 * does not reach the open callback. The open area is a plain QWidget without signals for clicks;
 * the tile therefore watches its mouse, key, hover and focus events through an event filter. The
 * filter either runs the open callback or has applyTheme redraw the row for the new state. A
 * change of theme goes through the same applyTheme.
 */
#include "features/welcome/recent_project_tile.h"

#include "core/colors.h"
#include "core/elided_label.h"
#include "core/icons.h"
#include "core/key_activation.h"
#include "core/paths.h"
#include "core/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb tileBackground = 0xFF252535;
constexpr QRgb pathColor = 0xFF9E9E9E;
constexpr QRgb removeColor = 0xFF9E9E9E;

} // namespace

namespace detail {

// The initialisers run in the order the header declares the members: m_path has to come before
// m_nameLabel, whose text name() derives from it, and m_openArea before the icon and labels that
// take it as parent.
RecentProjectTile::RecentProjectTile(Theme &theme, const QString &path, std::function<void()> onOpen,
                                     std::function<void()> onRemove, QWidget *parent)
    : QFrame(parent)
    , m_theme(theme)
    , m_path(path)
    , m_onOpen(std::move(onOpen))
    , m_openArea(new QWidget(this))
    , m_folderIcon(new QLabel(icons::glyph(icons::folder), m_openArea))
    , m_nameLabel(new ElidedLabel(name(), m_openArea))
    , m_pathLabel(new ElidedLabel(path, m_openArea))
    , m_remove(new QToolButton(this))
{
    setObjectName(QStringLiteral("recentProjectTile"));
    m_openArea->setObjectName(QStringLiteral("openArea"));
    m_openArea->setCursor(Qt::PointingHandCursor);
    // Reached with Tab and opened with Enter or Space, as a button is.
    m_openArea->setFocusPolicy(Qt::TabFocus);
    m_openArea->installEventFilter(this);
    // Makes Qt send the HoverEnter and HoverLeave events that the filter turns into m_hovered.
    m_openArea->setAttribute(Qt::WA_Hover);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_remove->setToolTip(QStringLiteral("हटाउनुहोस्"));
    m_remove->setAutoRaise(true);
    m_remove->setCursor(Qt::PointingHandCursor);
    connect(m_remove, &QToolButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addWidget(m_nameLabel);
    texts->addWidget(m_pathLabel);
    auto *openRow = new QHBoxLayout(m_openArea);
    openRow->addWidget(m_folderIcon);
    openRow->addLayout(texts, 1);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_openArea, 1);
    row->addWidget(m_remove);
    // Both layouts must exist by now, as applyTheme sets margins on the open area's layout and on
    // the tile's own.
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &RecentProjectTile::applyTheme);
}

QString RecentProjectTile::name() const
{
    return paths::lastComponentOfAnyStyle(m_path);
}

bool RecentProjectTile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_openArea) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Qt sends the release to the widget that was pressed, even when the pointer has left
            // it, so the position is tested: dragging off the area before letting go cancels the
            // click.
            if (mouse->button() == Qt::LeftButton && m_openArea->rect().contains(mouse->position().toPoint()) && m_onOpen)
                m_onOpen();
            return true;
        }
        case QEvent::KeyPress:
            // Other keys leave the switch and go on to the base class, so they keep their usual
            // effect.
            if (isActivationKey(*static_cast<QKeyEvent *>(event)) && m_onOpen) {
                m_onOpen();
                return true;
            }
            break;
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
            // The flag has to be set before applyTheme, which reads it.
            m_hovered = event->type() == QEvent::HoverEnter;
            applyTheme();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Focus needs no flag of its own: it has already moved when these events arrive, so
            // hasFocus() gives the new state.
            applyTheme();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void RecentProjectTile::applyTheme()
{
    // Keyboard focus is shown exactly as hovering is, so a tile reached with Tab stands out too.
    const bool marked = m_hovered || m_openArea->hasFocus();
    const int border = std::max(1, m_theme.px(1));
    // The object name in the selector confines the frame to the tile. QLabel derives from QFrame,
    // so a bare QFrame rule would draw a border around the folder icon as well.
    setStyleSheet(QStringLiteral("QFrame#recentProjectTile { background: %1; border: %2px solid %3; border-radius: %4px; }")
                      .arg(marked ? colors::css(colors::panel) : colors::css(tileBackground))
                      .arg(border)
                      .arg(colors::css(marked ? colors::withOpacity(colors::accent, 0.5) : QColor(colors::divider)))
                      .arg(m_theme.px(10)));
    auto *openRow = static_cast<QHBoxLayout *>(m_openArea->layout());
    openRow->setContentsMargins(m_theme.px(14), m_theme.px(10), m_theme.px(4), m_theme.px(10));
    openRow->setSpacing(m_theme.px(12));
    m_folderIcon->setFont(m_theme.iconFont(22));
    m_folderIcon->setFixedSize(m_theme.px(22), m_theme.px(22));
    m_folderIcon->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::accent)));
    m_nameLabel->setFont(m_theme.uiFont(13, QFont::DemiBold));
    m_nameLabel->setStyleSheet(QStringLiteral("color: white;"));
    m_pathLabel->setFont(m_theme.codeFont(11));
    m_pathLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(pathColor)));
    m_remove->setIcon(icons::icon(m_theme, icons::close, colors::of(removeColor), 16));
    m_remove->setIconSize(QSize(m_theme.px(16), m_theme.px(16)));
    m_remove->setFixedSize(m_theme.px(32), m_theme.px(32));
    layout()->setContentsMargins(0, 0, m_theme.px(8), 0);
}

} // namespace detail

/*
 * Lays out an icon, a title and a hint in the middle of a widget with its own background. The
 * constructor creates and names the labels, and applyTheme looks them up by those names to set
 * sizes, fonts and colours, once at construction and again on each Theme::changed.
 */
#include "features/workspace/empty_editor_state.h"

#include "core/colors.h"
#include "core/icons.h"
#include "core/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb hintGrey = 0xFF9E9E9E;

} // namespace

EmptyEditorState::EmptyEditorState(Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("emptyEditorState"));
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto *icon = new QLabel(icons::glyph(icons::description), this);
    icon->setObjectName(QStringLiteral("emptyIcon"));
    icon->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("कुनै फाइल खोलिएको छैन"), this);
    title->setObjectName(QStringLiteral("emptyTitle"));
    auto *hint = new QLabel(QStringLiteral("बायाँतिरको एक्सप्लोररबाट फाइल चयन गर्नुहोस्"), this);
    hint->setObjectName(QStringLiteral("emptyHint"));
    auto *column = new QVBoxLayout(this);
    // This stretch and the one at the end share the spare height, which keeps the labels
    // vertically centred.
    column->addStretch();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addWidget(hint, 0, Qt::AlignHCenter);
    column->addStretch();
    // Runs after the labels and the layout exist, because applyTheme uses them without a null
    // check.
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &EmptyEditorState::applyTheme);
}

void EmptyEditorState::applyTheme()
{
    auto *icon = findChild<QLabel *>(QStringLiteral("emptyIcon"));
    const int circle = m_theme.px(96);
    icon->setFixedSize(circle, circle);
    icon->setFont(m_theme.iconFont(48));
    // A radius of half the side turns the square label into a disc: a side of 96 gives a radius of
    // 48.
    icon->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                            .arg(colors::css(colors::accent), colors::css(colors::withOpacity(colors::accent, 0.1)))
                            .arg(circle / 2));
    auto *title = findChild<QLabel *>(QStringLiteral("emptyTitle"));
    title->setFont(m_theme.uiFont(15, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: white;"));
    auto *hint = findChild<QLabel *>(QStringLiteral("emptyHint"));
    hint->setFont(m_theme.uiFont(12));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(hintGrey)));
    layout()->setSpacing(m_theme.px(12));
    setStyleSheet(QStringLiteral("#emptyEditorState { background: %1; }").arg(colors::css(colors::background)));
}

#include "features/workspace/editor_status_bar.h"

#include "core/colors.h"
#include "core/elided_label.h"
#include "core/icons.h"
#include "core/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

constexpr QRgb statusText = 0xFFB0B0C0;

} // namespace

EditorStatusBar::EditorStatusBar(Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_language(new ElidedLabel(QStringLiteral("तार्विक भाषा"), this))
    , m_position(new QLabel(this))
    , m_spaces(new QLabel(QStringLiteral("Spaces: 4"), this))
    , m_encoding(new QLabel(QStringLiteral("UTF-8"), this))
    , m_terminalToggle(new QToolButton(this))
{
    setObjectName(QStringLiteral("editorStatusBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_position->setObjectName(QStringLiteral("caretPosition"));
    // As wide as its text while there is room, then cut with an ellipsis
    // before the position gives way.
    m_language->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_terminalToggle->setObjectName(QStringLiteral("statusTerminalToggle"));
    m_terminalToggle->setText(QStringLiteral("टर्मिनल"));
    m_terminalToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_terminalToggle->setAutoRaise(true);
    m_terminalToggle->setFocusPolicy(Qt::NoFocus);
    m_terminalToggle->setCursor(Qt::PointingHandCursor);
    connect(m_terminalToggle, &QToolButton::clicked, this, &EditorStatusBar::toggleTerminalRequested);

    auto *row = new QHBoxLayout(this);
    row->addWidget(m_language);
    row->addWidget(m_position);
    row->addStretch(1);
    row->addWidget(m_spaces);
    row->addWidget(m_encoding);
    row->addWidget(m_terminalToggle);
    setPosition(1, 1);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &EditorStatusBar::applyTheme);
}

void EditorStatusBar::setPosition(int line, int column)
{
    m_position->setText(QStringLiteral("Ln %1, Col %2").arg(line).arg(column));
}

QString EditorStatusBar::positionText() const
{
    return m_position->text();
}

void EditorStatusBar::setTerminalVisible(bool visible)
{
    m_terminalVisible = visible;
    applyTheme();
}

void EditorStatusBar::applyTheme()
{
    setFixedHeight(m_theme.px(24));
    const QFont font = m_theme.uiFont(11);
    for (QLabel *label : {static_cast<QLabel *>(m_language), m_position, m_spaces, m_encoding}) {
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(statusText)));
    }
    const QColor toggleColor = m_terminalVisible ? QColor(Qt::white) : colors::withOpacity(0xFFFFFFFF, 0.7);
    m_terminalToggle->setFont(font);
    m_terminalToggle->setIcon(icons::icon(m_theme, icons::terminal, toggleColor, 14));
    m_terminalToggle->setIconSize(QSize(m_theme.px(14), m_theme.px(14)));
    m_terminalToggle->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                                        .arg(colors::css(toggleColor)));
    layout()->setContentsMargins(m_theme.px(12), 0, m_theme.px(8), 0);
    layout()->setSpacing(m_theme.px(16));
    setStyleSheet(QStringLiteral("#editorStatusBar { background: %1; border-top: 1px solid %2; }")
                      .arg(colors::css(colors::panel), colors::css(colors::divider)));
}

/*
 * Builds the one-line strip of labels and buttons and keeps it in step with the theme. The setters
 * write straight into the child widgets and the text getters read back from them, so the widgets
 * themselves hold the shown values; the terminal flag is the one piece of state kept apart,
 * because colours are derived from it. Clicks leave only as signals, and the strip does not change
 * its own state in answer to them. Whoever handles a toggle request has to call setTerminalVisible
 * for the icon to follow.
 */
#include "features/workspace/editor_status_bar.h"

#include "core/colors.h"
#include "core/elided_label.h"
#include "core/icons.h"
#include "core/single_click_button.h"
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
    , m_errors(new QToolButton(this))
    , m_caretProblem(new ElidedLabel(QString(), this))
    , m_spaces(new QLabel(QStringLiteral("Spaces: 4"), this))
    , m_encoding(new QLabel(QStringLiteral("UTF-8"), this))
    , m_terminalToggle(new QToolButton(this))
{
    setObjectName(QStringLiteral("editorStatusBar"));
    // A plain QWidget subclass does not paint the background of its style sheet without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    m_position->setObjectName(QStringLiteral("caretPosition"));
    // As wide as its text while there is room, then cut with an ellipsis
    // before the position gives way.
    m_language->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_errors->setObjectName(QStringLiteral("errorCount"));
    m_errors->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_errors->setAutoRaise(true);
    // Clicking must not take the keyboard focus away from the widget being typed in.
    m_errors->setFocusPolicy(Qt::NoFocus);
    m_errors->setCursor(Qt::PointingHandCursor);
    m_errors->setToolTip(QStringLiteral("समस्याहरू देखाउनुहोस्"));
    connect(m_errors, &QToolButton::clicked, this, &EditorStatusBar::problemsRequested);
    m_caretProblem->setObjectName(QStringLiteral("caretProblem"));
    // Holds the room between the position and the fixed labels, empty or not.
    m_caretProblem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_terminalToggle->setObjectName(QStringLiteral("statusTerminalToggle"));
    m_terminalToggle->setText(QStringLiteral("टर्मिनल"));
    m_terminalToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_terminalToggle->setAutoRaise(true);
    m_terminalToggle->setFocusPolicy(Qt::NoFocus);
    m_terminalToggle->setCursor(Qt::PointingHandCursor);
    connect(m_terminalToggle, &QToolButton::clicked, this, &EditorStatusBar::toggleTerminalRequested);
    SingleClickButton::install(m_terminalToggle);

    auto *row = new QHBoxLayout(this);
    row->addWidget(m_language);
    row->addWidget(m_position);
    row->addWidget(m_errors);
    // The only stretched item in the row. Together with its Ignored width policy, a long message
    // is cut inside its own space and does not push the fixed labels aside.
    row->addWidget(m_caretProblem, 1);
    row->addWidget(m_spaces);
    row->addWidget(m_encoding);
    row->addWidget(m_terminalToggle);
    setPosition(1, 1);
    setErrorCount(0);
    // Has to follow the creation of the row, since applyTheme dereferences layout().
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

void EditorStatusBar::setErrorCount(int count)
{
    m_errors->setText(QString::number(count));
}

QString EditorStatusBar::errorCountText() const
{
    return m_errors->text();
}

// The tooltip repeats the message so that it can be read in full when the label has cut it. An
// empty message clears both.
void EditorStatusBar::setCaretProblem(const QString &message)
{
    m_caretProblem->setText(message);
    m_caretProblem->setToolTip(message);
}

QString EditorStatusBar::caretProblem() const
{
    return m_caretProblem->text();
}

// Goes through applyTheme because the toggle's colour is baked into its icon and its style sheet,
// so both have to be made again.
void EditorStatusBar::setTerminalVisible(bool visible)
{
    m_terminalVisible = visible;
    applyTheme();
}

// Runs at construction, on each theme change and when the terminal is shown or hidden. It sets
// everything from scratch, so repeated calls do not accumulate.
void EditorStatusBar::applyTheme()
{
    setFixedHeight(m_theme.px(24));
    const QFont font = m_theme.uiFont(11);
    // The cast gives the braced list a single element type; a mix of ElidedLabel and QLabel
    // pointers would not be deduced.
    for (QLabel *label : {static_cast<QLabel *>(m_language), m_position, m_spaces, m_encoding}) {
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(statusText)));
    }
    m_caretProblem->setFont(font);
    m_caretProblem->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::errorText)));
    m_errors->setFont(font);
    m_errors->setIcon(icons::icon(m_theme, icons::errorOutline, colors::of(colors::errorText), 14));
    m_errors->setIconSize(QSize(m_theme.px(14), m_theme.px(14)));
    m_errors->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                                .arg(colors::css(statusText)));
    // Full white while the terminal is shown, white at 70 percent opacity while it is hidden.
    const QColor toggleColor = m_terminalVisible ? QColor(Qt::white) : colors::withOpacity(0xFFFFFFFF, 0.7);
    m_terminalToggle->setFont(font);
    m_terminalToggle->setIcon(icons::icon(m_theme, icons::terminal, toggleColor, 14));
    m_terminalToggle->setIconSize(QSize(m_theme.px(14), m_theme.px(14)));
    m_terminalToggle->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                                        .arg(colors::css(toggleColor)));
    layout()->setContentsMargins(m_theme.px(12), 0, m_theme.px(8), 0);
    layout()->setSpacing(m_theme.px(16));
    // The id selector keeps the background and the top border on the strip itself; without it the
    // child widgets would inherit them.
    setStyleSheet(QStringLiteral("#editorStatusBar { background: %1; border-top: 1px solid %2; }")
                      .arg(colors::css(colors::panel), colors::css(colors::divider)));
}

/*
 * Places a prompt label and a borderless input field side by side, and does so again whenever the
 * prompt, the size or the theme changes.
 */
#include "features/terminal/terminal_input_row.h"

#include "core/colors.h"
#include "core/theme.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

TerminalInputRow::TerminalInputRow(Theme &theme, QWidget *parent)
    : QWidget(parent)
    , m_theme(theme)
    , m_promptLabel(new QLabel(this))
    , m_field(new QLineEdit(this))
{
    m_field->setFrame(false);
    m_field->setTextMargins(0, 0, 0, 0);
    m_field->setContentsMargins(0, 0, 0, 0);
    // A folder name that looks like markup is shown literally.
    m_promptLabel->setTextFormat(Qt::PlainText);
    // Giving focus to the row puts the cursor in the field.
    setFocusProxy(m_field);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &TerminalInputRow::applyTheme);
}

void TerminalInputRow::setPrompt(const QString &prompt)
{
    m_prompt = prompt;
    layoutChildren();
}

void TerminalInputRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void TerminalInputRow::applyTheme()
{
    const QFont font = m_theme.codeFont(13);
    m_promptLabel->setFont(font);
    m_promptLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_field->setFont(font);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; padding: 0; }")
                               .arg(colors::css(colors::text)));
    // A new font changes the prompt's width, so the layout follows the font change.
    layoutChildren();
}

// In a row 400 wide, a prompt needing 120 puts the field at 120 with width 200. One needing 260 is
// elided to 200. m_prompt keeps the full text, so a wider row can show it again.
void TerminalInputRow::layoutChildren()
{
    const int half = width() / 2;
    const QFontMetrics metrics(m_promptLabel->font());
    const int promptWidth = std::min(metrics.horizontalAdvance(m_prompt), half);
    m_promptLabel->setText(metrics.elidedText(m_prompt, Qt::ElideRight, half));
    m_promptLabel->setGeometry(0, 0, promptWidth, height());
    m_field->setGeometry(promptWidth, 0, half, height());
}

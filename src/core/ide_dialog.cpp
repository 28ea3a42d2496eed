/*
 * Builds a modal dialog as one column: the title, a content layout for subclasses to fill, then
 * the button row. applyTheme sets the measures that depend on the zoom, at construction and again
 * when the theme changes. It finds the column through layout() and the title by its object name,
 * so both must exist before its first call.
 */
#include "core/ide_dialog.h"

#include "core/colors.h"
#include "core/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

IdeDialog::IdeDialog(Theme &theme, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_theme(theme)
    , m_content(new QVBoxLayout)
    , m_buttons(new QWidget(this))
{
    setWindowTitle(title);
    setModal(true);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // The stretch comes first, so buttons added later sit behind it at the trailing edge, in the
    // order they were added.
    buttonRow->addStretch();
    auto *column = new QVBoxLayout(this);
    column->addWidget(titleLabel);
    column->addLayout(m_content);
    column->addWidget(m_buttons);
    applyTheme();
    connect(&m_theme, &Theme::changed, this, &IdeDialog::applyTheme);
}

QPushButton *IdeDialog::addTextButton(const QString &text, QRgb color)
{
    auto *button = new QPushButton(text, m_buttons);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed in a
    // field could then click one.
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(color)));
    button->setCursor(Qt::PointingHandCursor);
    m_buttons->layout()->addWidget(button);
    return button;
}

void IdeDialog::applyTheme()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->setContentsMargins(m_theme.px(24), m_theme.px(20), m_theme.px(24), m_theme.px(12));
    column->setSpacing(m_theme.px(16));
    m_content->setSpacing(m_theme.px(8));
    m_buttons->layout()->setSpacing(m_theme.px(8));
    auto *title = findChild<QLabel *>(QStringLiteral("dialogTitle"));
    title->setFont(m_theme.uiFont(16));
    title->setStyleSheet(QStringLiteral("color: white;"));
    setStyleSheet(QStringLiteral("QDialog { background: %1; border-radius: %2px; }")
                      .arg(colors::css(colors::panel))
                      .arg(m_theme.px(12)));
}

/*
 * Asks for a line number in a one-field dialog and passes the outcome to a callback. The dialog
 * only collects text; showGoToLineDialog opens it and parses the field once the result arrives.
 */
#include "features/workspace/go_to_line_dialog.h"

#include "core/colors.h"
#include "core/modal_dialog.h"
#include "core/theme.h"
#include "features/editor/text_edits.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb cancelGrey = 0xFF9E9E9E;

} // namespace

GoToLineDialog::GoToLineDialog(Theme &theme, int currentLine, int lineCount, QWidget *parent)
    : IdeDialog(theme, QStringLiteral("लाइनमा जानुहोस्"), parent)
    , m_field(new QLineEdit(QString::number(currentLine), this))
{
    m_field->setObjectName(QStringLiteral("goToLineField"));
    m_field->setPlaceholderText(QStringLiteral("लाइन १ - ") + QString::number(lineCount));
    // This is only a hint to input methods and does not filter what is typed, so the text still
    // has to be parsed on acceptance.
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field->setFont(theme.uiFont(14));
    m_field->setMinimumWidth(theme.px(260));
    // With the current number selected, the first typed digit replaces it.
    m_field->selectAll();
    content()->addWidget(m_field);
    setFocusProxy(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(addTextButton(QStringLiteral("रद्द"), cancelGrey), &QPushButton::clicked, this, &QDialog::reject);
    connect(addTextButton(QStringLiteral("जानुहोस्"), colors::accent), &QPushButton::clicked, this,
            &QDialog::accept);
}

void showGoToLineDialog(QWidget *context, Theme &theme, int currentLine, int lineCount,
                        std::function<void(std::optional<int>)> done)
{
    auto *dialog = new GoToLineDialog(theme, currentLine, lineCount, context->window());
    // The text is read from the dialog itself, so the dialog must still exist when the result is
    // delivered.
    openModalDialog(dialog, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? text_edits::parseLineNumber(dialog->field()->text()) : std::nullopt);
    });
    dialog->field()->setFocus(Qt::OtherFocusReason);
}

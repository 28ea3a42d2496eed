/*
 * Builds the rename and delete dialogs and carries out the confirmed action. Both take the same
 * path: makeDialog creates the frame, addButton fills its button row, and the confirm handler
 * closes the dialog before it calls the service and reports success or failure. The handlers work
 * on their own copy of the entry and a guarded pointer to the context widget, since either
 * original may be gone when the user answers. The service is held by reference and has to outlive
 * the dialog.
 */
#include "features/explorer/explorer_dialogs.h"

#include "core/colors.h"
#include "core/modal_dialog.h"
#include "core/theme.h"
#include "core/toast.h"
#include "features/project/project_file.h"
#include "features/project/project_service.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// A dialog with a title, a body and a row of buttons on the right, deleted
// when it closes. Enter never presses a button.
struct DialogFrame
{
    // The dialog owns both layouts through its outer layout, so the frame can be copied and
    // dropped freely.
    QDialog *dialog;
    QVBoxLayout *body;
    QHBoxLayout *buttons;
};

// The dialog is parented to the context's top-level window rather than to the context itself;
// without a context it has no parent.
DialogFrame makeDialog(QWidget *context, Theme &theme, const QString &objectName, const QString &title)
{
    auto *dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(theme.px(360));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(theme.px(24), theme.px(20), theme.px(24), theme.px(16));
    layout->setSpacing(theme.px(16));
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setFont(theme.uiFont(16, QFont::DemiBold));
    heading->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(heading);
    auto *body = new QVBoxLayout;
    body->setSpacing(theme.px(6));
    layout->addLayout(body);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(theme.px(8));
    // The stretch goes in first, so it takes the free width and the buttons appended later by
    // addButton sit at the right edge, in the order of the calls.
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return {dialog, body, buttons};
}

// A push button inside a QDialog is an auto-default button unless told otherwise, and Enter in the
// rename field would then press one. Both flags are cleared to prevent that.
QPushButton *addButton(const DialogFrame &frame, Theme &theme, const QString &text, QRgb color)
{
    auto *button = new QPushButton(text, frame.dialog);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFont(theme.uiFont(13));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(colors::css(color)));
    frame.buttons->addWidget(button);
    return button;
}

// Empty or unchanged text ends here without a rename or a notification. The new path depends on
// node.path ending in node.name: for "/p/a/old.txt" the first 12 - 7 = 5 characters, "/p/a/", are
// kept and the typed text is appended. A context that has disappeared suppresses only the
// notification, not the rename.
void renameTo(QWidget *context, ProjectService &service, const ProjectFile &node, const QString &text)
{
    if (text.isEmpty() || text == node.name)
        return;
    // The parent folder's path with its trailing separator, then the text as typed.
    const QString newPath = node.path.left(node.path.size() - node.name.size()) + text;
    const bool renamed = service.renameFile(node.path, newPath);
    if (context)
        showFloatingSnackBar(context, renamed ? QStringLiteral("नाम बदलियो") : QStringLiteral("नाम बदल्न सकिएन"),
                             !renamed);
}

void deleteEntry(QWidget *context, ProjectService &service, const ProjectFile &node)
{
    const bool deleted = service.deleteFile(node.path);
    if (context)
        showFloatingSnackBar(context,
                             node.name + (deleted ? QStringLiteral(" मेटाइयो") : QStringLiteral(" मेटाउन सकिएन")),
                             !deleted);
}

} // namespace

// Cuts at the last dot: "main.tvk" gives 4, "a.tar.gz" gives 5, ".env" gives 0, and "LICENSE",
// without a dot, gives its full length of 7.
int renameSelectionLength(const ProjectFile &node)
{
    if (node.isDirectory)
        return 0;
    const qsizetype dot = node.name.lastIndexOf(QLatin1Char('.'));
    return int(dot < 0 ? node.name.size() : dot);
}

void showRenameDialog(QWidget *context, ProjectService &service, Theme &theme, const ProjectFile &node)
{
    const DialogFrame frame = makeDialog(context, theme, QStringLiteral("renameDialog"),
                                         QStringLiteral("नाम बदल्नुहोस्"));
    auto *label = new QLabel(QStringLiteral("नयाँ नाम"), frame.dialog);
    label->setFont(theme.uiFont(12));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colors::css(colors::greyText)));
    auto *field = new QLineEdit(node.name, frame.dialog);
    field->setObjectName(QStringLiteral("renameField"));
    field->setFont(theme.uiFont(13));
    frame.body->addWidget(label);
    frame.body->addWidget(field);
    QPushButton *cancel = addButton(frame, theme, QStringLiteral("रद्द"), colors::greyText);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *rename = addButton(frame, theme, QStringLiteral("बदल्नुहोस्"), colors::accentLight);
    rename->setObjectName(QStringLiteral("confirmButton"));

    // The context may be destroyed while the dialog is open; the guard then turns null, which
    // renameTo checks before showing its notification.
    QPointer<QWidget> guard(context);
    QDialog *dialog = frame.dialog;
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(rename, &QPushButton::clicked, dialog, [dialog, field, guard, &service, node] {
        // The field belongs to the dialog, so its text is read before accept() closes it.
        const QString text = field->text();
        dialog->accept();
        renameTo(guard, service, node, text);
    });
    openModalDialog(dialog);
    field->setFocus();
    // Typing replaces the base name and keeps the extension.
    QTimer::singleShot(0, field, [field, length = renameSelectionLength(node)] {
        // The length was computed from the original name, which the field still holds unless it
        // was edited in the meantime. With 0, as for a folder or ".env", nothing is selected.
        if (length > 0 && !field->text().isEmpty())
            field->setSelection(0, length);
    });
}

void showDeleteConfirm(QWidget *context, ProjectService &service, Theme &theme, const ProjectFile &node)
{
    const DialogFrame frame = makeDialog(context, theme, QStringLiteral("deleteDialog"),
                                         QStringLiteral("मेटाउने पुष्टि"));
    auto *text = new QLabel(QStringLiteral("के तपाईं \"%1\" मेटाउन चाहनुहुन्छ?").arg(node.name), frame.dialog);
    text->setObjectName(QStringLiteral("deleteQuestion"));
    text->setWordWrap(true);
    text->setFont(theme.uiFont(13));
    text->setStyleSheet(QStringLiteral("color: white;"));
    frame.body->addWidget(text);
    QPushButton *cancel = addButton(frame, theme, QStringLiteral("रद्द"), colors::greyText);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *confirm = addButton(frame, theme, QStringLiteral("मेटाउनुहोस्"), colors::errorText);
    confirm->setObjectName(QStringLiteral("confirmButton"));

    QPointer<QWidget> guard(context);
    QDialog *dialog = frame.dialog;
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Closing first lets the notification appear over the context instead of competing with a
    // modal dialog. The dialog is also the connection's receiver, so the handler cannot run once
    // it is destroyed.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, guard, &service, node] {
        dialog->accept();
        deleteEntry(guard, service, node);
    });
    openModalDialog(dialog);
    // A file deleted here is gone for good: a reflex key on the question
    // (Space, after Delete pressed in the tree for a letter) keeps it.
    cancel->setFocus();
}

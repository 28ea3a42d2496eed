/*
 * Opens a folder or file picker through a replaceable hook, or through QFileDialog when the hook
 * is empty. Both pick functions record the focus before the picker opens and give it back after it
 * closes, whether or not something was chosen.
 */
#include "core/file_dialogs.h"

#include "core/focus_return.h"

#include <QFileDialog>

namespace core {

namespace {

// QFileDialog reports a cancelled dialog as an empty string, which becomes nullopt here; a hook's
// answer is returned as it is, without this step.
std::optional<QString> nonEmpty(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

FolderPicker &folderPicker()
{
    static FolderPicker picker;
    return picker;
}

FilePicker &filePicker()
{
    static FilePicker picker;
    return picker;
}

} // namespace

std::optional<QString> pickFolder(QWidget *parent, const QString &title, const QString &startFolder)
{
    const FocusReturn focus(parent);
    const std::optional<QString> folder = folderPicker()
                                              ? folderPicker()(parent, title, startFolder)
                                              : nonEmpty(QFileDialog::getExistingDirectory(parent, title, startFolder));
    focus.giveBack();
    return folder;
}

std::optional<QString> pickFile(QWidget *parent, const QString &title)
{
    const FocusReturn focus(parent);
    const std::optional<QString> file =
        filePicker() ? filePicker()(parent, title) : nonEmpty(QFileDialog::getOpenFileName(parent, title));
    focus.giveBack();
    return file;
}

void setFolderPicker(FolderPicker picker)
{
    folderPicker() = std::move(picker);
}

void setFilePicker(FilePicker picker)
{
    filePicker() = std::move(picker);
}

} // namespace core

#include "core/file_dialogs.h"

#include <QFileDialog>

namespace core {

namespace {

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
    if (folderPicker())
        return folderPicker()(parent, title, startFolder);
    return nonEmpty(QFileDialog::getExistingDirectory(parent, title, startFolder));
}

std::optional<QString> pickFile(QWidget *parent, const QString &title)
{
    if (filePicker())
        return filePicker()(parent, title);
    return nonEmpty(QFileDialog::getOpenFileName(parent, title));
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

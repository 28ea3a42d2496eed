#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The native pickers, reached through replaceable hooks so that tests can
// answer them without a real dialog. Each returns nullopt when cancelled.
namespace core {

using FolderPicker = std::function<std::optional<QString>(QWidget *parent, const QString &title,
                                                          const QString &startFolder)>;
using FilePicker = std::function<std::optional<QString>(QWidget *parent, const QString &title)>;

std::optional<QString> pickFolder(QWidget *parent, const QString &title = QString(),
                                  const QString &startFolder = QString());
std::optional<QString> pickFile(QWidget *parent, const QString &title = QString());

// Replaces the pickers (tests); an empty function restores the native one.
void setFolderPicker(FolderPicker picker);
void setFilePicker(FilePicker picker);

} // namespace core

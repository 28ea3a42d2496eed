#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class Theme;

// One entry of an explorer context menu.
struct MenuItem
{
    QString label;
    char16_t icon;
    QString value;            // handed to the menu's handler when chosen
    bool destructive = false; // drawn in red
};

// Shows the entries as a pop-up menu at position (a point on the screen), or
// near the top-left corner of the screen without one, and calls onSelected once
// with the chosen value, or with nullopt when the menu was dismissed.
void showContextMenu(QWidget *context, Theme &theme, const QList<MenuItem> &items,
                     std::function<void(std::optional<QString>)> onSelected,
                     std::optional<QPoint> position = std::nullopt);

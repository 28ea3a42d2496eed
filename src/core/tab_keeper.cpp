/*
 * An event filter, owned by the field it watches, that swallows plain Tab key presses before the
 * field handles them.
 */
#include "core/tab_keeper.h"

#include <QKeyEvent>
#include <QWidget>

void TabKeeper::install(QWidget *field)
{
    field->installEventFilter(new TabKeeper(field));
}

TabKeeper::TabKeeper(QWidget *field)
    : QObject(field)
{
}

bool TabKeeper::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Qt reports Shift+Tab as Key_Backtab, so Shift is not among the modifiers tested below.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Ctrl+Tab and its kind stay the window's shortcuts.
    return tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

#include "core/zoom_shortcuts.h"

#include "core/zoom_controller.h"

#include <QShortcut>
#include <QWidget>

namespace {

void bind(QWidget *home, QKeyCombination keys, std::function<void()> action)
{
    auto *shortcut = new QShortcut(QKeySequence(keys), home);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setAutoRepeat(true);
    QObject::connect(shortcut, &QShortcut::activated, home, std::move(action));
}

} // namespace

ZoomShortcuts::ZoomShortcuts(ZoomController &zoom, QWidget *home)
    : QObject(home)
{
    const auto in = [&zoom] { zoom.zoomIn(); };
    const auto out = [&zoom] { zoom.zoomOut(); };
    const auto reset = [&zoom] { zoom.reset(); };
    bind(home, Qt::CTRL | Qt::Key_Equal, in);
    bind(home, Qt::CTRL | Qt::SHIFT | Qt::Key_Equal, in);
    bind(home, Qt::CTRL | Qt::SHIFT | Qt::Key_Plus, in); // Ctrl+Shift+= on US layouts
    bind(home, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus, in);
    bind(home, Qt::CTRL | Qt::Key_Minus, out);
    bind(home, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus, out);
    bind(home, Qt::CTRL | Qt::Key_0, reset);
    bind(home, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_0, reset);
}

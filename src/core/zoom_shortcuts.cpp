#include "core/zoom_shortcuts.h"

#include "core/zoom_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace {

// One key press can match several of these bindings: X11 offers Ctrl+Shift+=
// as Ctrl+Shift++ and as Ctrl++ too. Qt then calls the press ambiguous and
// hands it to one of them, which zooms like any of the others would.
void bind(QWidget *home, QKeyCombination keys, const std::function<void()> &action)
{
    auto *shortcut = new QShortcut(QKeySequence(keys), home);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setAutoRepeat(true);
    QObject::connect(shortcut, &QShortcut::activated, home, action);
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, home, action);
}

bool isKeypadZoomKey(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    return modifiers == (Qt::ControlModifier | Qt::KeypadModifier)
           && (key.key() == Qt::Key_Plus || key.key() == Qt::Key_Minus || key.key() == Qt::Key_0);
}

} // namespace

// Where the platform leaves the keypad flag out of the keys it matches
// (X11), Ctrl+keypad + arrives at the bindings as Ctrl++.
ZoomShortcuts::ZoomShortcuts(ZoomController &zoom, QWidget *home)
    : QObject(home)
    , m_home(home)
{
    const auto in = [&zoom] { zoom.zoomIn(); };
    const auto out = [&zoom] { zoom.zoomOut(); };
    const auto reset = [&zoom] { zoom.reset(); };
    bind(home, Qt::CTRL | Qt::Key_Equal, in);
    bind(home, Qt::CTRL | Qt::SHIFT | Qt::Key_Equal, in);
    bind(home, Qt::CTRL | Qt::SHIFT | Qt::Key_Plus, in); // Ctrl+Shift+= on US layouts
    bind(home, Qt::CTRL | Qt::Key_Plus, in);
    bind(home, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus, in);
    bind(home, Qt::CTRL | Qt::Key_Minus, out);
    bind(home, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus, out);
    bind(home, Qt::CTRL | Qt::Key_0, reset);
    bind(home, Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_0, reset);
    qApp->installEventFilter(this);
}

// A text field takes a key with Ctrl and the keypad flag as typed text (a "+"
// in the editor) and so keeps it from the bindings. Asked first whether it
// wants the key, it is shown the key without the keypad flag, which it leaves
// to the bindings as it does Ctrl+=.
bool ZoomShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = static_cast<QWidget *>(watched);
    if (isKeypadZoomKey(*key) && (widget == m_home || m_home->isAncestorOf(widget)))
        key->setModifiers(Qt::ControlModifier);
    return false;
}

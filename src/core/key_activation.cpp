/*
 * Classifies key events by their key, modifiers and text, leaving the event unchanged.
 */
#include "core/key_activation.h"

#include <QKeyEvent>

#include <algorithm>

bool isActivationKey(const QKeyEvent &event)
{
    // The keypad's Enter arrives with KeypadModifier set, which must not count as a held modifier.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier || event.isAutoRepeat())
        return false;
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter || event.key() == Qt::Key_Space;
}

bool typesText(const QKeyEvent &event)
{
    const QString text = event.text();
    // all_of is true for an empty text, so that case is tested apart.
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }))
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    return ctrl == alt && !(modifiers & Qt::MetaModifier);
}

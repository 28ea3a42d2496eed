#pragma once

class QKeyEvent;

// Enter, the keypad's Enter or Space without Ctrl, Alt or Meta: the keys that
// press a focused button, for rows and tiles that act like one.
bool isActivationKey(const QKeyEvent &event);

// A key that types a character: printable text, with neither Ctrl nor Alt held
// alone (both together are AltGr on Windows, which types letters).
bool typesText(const QKeyEvent &event);

#pragma once

#include <QKeySequence>
#include <QList>

class QAbstractButton;
class QWidget;

namespace quorl::ButtonKeys
{

// The keys that press a button of one face of a window (Return for its prominent button, Esc for Close):
// they act while the face shows and its window is the active one, wherever the focus is in it or when
// nothing there has the focus, since a face that replaces another leaves the focus behind on a hidden
// widget. A key is consumed only while the button is enabled and shown; otherwise it passes on as if
// unbound. face: the part of the window the button belongs to; its visibility decides.
void bind(QWidget *face, const QList<QKeySequence> &keys, QAbstractButton *button);

// Return and keypad Enter: the default action's keys.
QList<QKeySequence> defaultAction();

} // namespace quorl::ButtonKeys

#pragma once

// What screen readers are told of every button of the process, and what their actions do: exactly what a click
// does. Qt's own interface toggles a checkable button's state without a click, so a choice that acts on its
// click (a segment of a group, a swatch, a radio row whose owner decides) would be drawn chosen while nothing was
// applied or saved. Here every action of a button goes through QAbstractButton's click path: a choice is made at
// once, so the reader hears its new state in the same answer; a plain button is pressed as a pointer presses
// it and clicks on a later turn, so that one opening a dialog answers the reader before the dialog waits.
// Buttons that open a menu keep Qt's interface, whose action shows the menu.

#include <QAccessible>
#include <QAccessibleWidget>

class QAbstractButton;

namespace quorl
{

class ButtonAccess : public QAccessibleWidget
{
public:
    explicit ButtonAccess(QAbstractButton *button);

    // The role of a button as it is now: a check box while it is checkable, a radio button when it is one of
    // an exclusive group, else a button.
    static QAccessible::Role roleOf(const QAbstractButton *button);

    // Puts this interface in place for every button made from now on; once, before the first window.
    static void install();

    QAccessible::Role role() const override { return roleOf(button()); }

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

    // Toggle for a checkable button, then Press; Press alone for the others; neither while disabled. Then the
    // widget's own (SetFocus).
    QStringList actionNames() const override;
    // Toggle and Press click the button while it is enabled.
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &name) const override;

protected:
    QAbstractButton *button() const;
};

} // namespace quorl

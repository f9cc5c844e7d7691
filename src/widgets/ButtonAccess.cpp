/*
 * Gives each button that opens no menu an accessible interface whose role, name, state and actions
 * are read live from the button on every query. A factory installed once hands out ButtonAccess
 * objects. It declines non-buttons and menu buttons by returning null, which leaves them to Qt's
 * factories. Accessible actions end in the button's own click path.
 */
#include "widgets/ButtonAccess.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeySequence>
#include <QPushButton>
#include <QToolButton>

namespace quorl
{

namespace
{

// A button that opens a menu is left to Qt, whose press shows the menu.
bool opensMenu(const QAbstractButton *button)
{
    if (const auto *push = qobject_cast<const QPushButton *>(button))
        return push->menu() != nullptr;
    if (const auto *tool = qobject_cast<const QToolButton *>(button))
        return tool->menu() != nullptr;
    return false;
}

// A label's text as it is read: without the marks of its mnemonic ("&Open" is "Open", "&&" is "&").
QString withoutMnemonic(const QString &text)
{
    QString read;
    read.reserve(text.size());
    // A doubled "&" becomes one and a lone "&" is dropped, including a trailing one: "Save &&
    // &Quit" reads "Save & Quit".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            read.append(text.at(i));
        else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            read.append(text.at(++i));
    }
    return read;
}

QAccessibleInterface *accessibleButton(const QString &, QObject *object)
{
    auto *button = qobject_cast<QAbstractButton *>(object);
    // Returning null makes Qt try its other factories for this object.
    if (!button || opensMenu(button))
        return nullptr;
    return new ButtonAccess(button);
}

} // namespace

ButtonAccess::ButtonAccess(QAbstractButton *button)
    : QAccessibleWidget(button)
{
}

QAccessible::Role ButtonAccess::roleOf(const QAbstractButton *button)
{
    if (!button->isCheckable())
        return QAccessible::Button;
    const QButtonGroup *group = button->group();
    // A checkable button in an exclusive QButtonGroup, or one that is auto-exclusive, is a radio
    // button. A checkable button alone is a check box.
    return button->autoExclusive() || (group && group->exclusive()) ? QAccessible::RadioButton : QAccessible::CheckBox;
}

void ButtonAccess::install()
{
    // Tried before Qt's widget factory, which the application put in place when it was made.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleButton);
        return true;
    }();
    Q_UNUSED(installed);
}

QAbstractButton *ButtonAccess::button() const
{
    // The constructor only accepts a QAbstractButton, so the cast back is sound.
    return static_cast<QAbstractButton *>(widget());
}

QString ButtonAccess::text(QAccessible::Text kind) const
{
    QString text;
    if (kind == QAccessible::Name) {
        text = button()->accessibleName();
        if (text.isEmpty())
            text = withoutMnemonic(button()->text());
    } else if (kind == QAccessible::Accelerator) {
        // QKeySequence::mnemonic finds the key after the single "&": "&Open" gives Alt+O in the
        // platform's notation.
        text = QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
    }
    // An empty result, and any other kind of text, falls through to the base interface.
    return text.isEmpty() ? QAccessibleWidget::text(kind) : text;
}

QAccessible::State ButtonAccess::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton *b = button();
    if (b->isCheckable()) {
        state.checkable = true;
        state.checked = b->isChecked();
        if (const auto *box = qobject_cast<const QCheckBox *>(b))
            state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
    }
    state.pressed = b->isDown();
    if (const auto *push = qobject_cast<const QPushButton *>(b))
        state.defaultButton = push->isDefault();
    return state;
}

QStringList ButtonAccess::actionNames() const
{
    QStringList names;
    if (button()->isEnabled())
        names = button()->isCheckable() ? QStringList{toggleAction(), pressAction()} : QStringList{pressAction()};
    return names + QAccessibleWidget::actionNames();
}

void ButtonAccess::doAction(const QString &name)
{
    QAbstractButton *b = button();
    if (name != pressAction() && name != toggleAction()) {
        QAccessibleWidget::doAction(name);
        return;
    }
    if (!b->isEnabled())
        return;
    // A checkable button clicks at once so its new state is in the reply. animateClick presses the
    // button now and clicks it on a later turn of the event loop.
    if (b->isCheckable())
        b->click();
    else
        b->animateClick();
}

QStringList ButtonAccess::keyBindingsForAction(const QString &name) const
{
    // Both actions answer to Space, the key that presses a focused button.
    if (name == pressAction() || name == toggleAction())
        return {QStringLiteral("Space")};
    return {};
}

} // namespace quorl

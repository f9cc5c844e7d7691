#include "widgets/ButtonKeys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPointer>
#include <QShortcut>

namespace quorl::ButtonKeys
{

namespace
{

// Keeps the shortcuts of one button enabled exactly while the button can be pressed, so that a key with
// nothing to do is never swallowed.
class Follower : public QObject
{
public:
    Follower(QAbstractButton *button, const QList<QShortcut *> &shortcuts)
        : QObject(button)
        , m_button(button)
    {
        for (QShortcut *shortcut : shortcuts)
            m_shortcuts.append(shortcut);
        button->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::EnabledChange:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (watched == m_button)
                follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void follow()
    {
        const bool pressable = m_button->isEnabled() && !m_button->isHidden();
        for (QShortcut *shortcut : std::as_const(m_shortcuts)) {
            if (shortcut)
                shortcut->setEnabled(pressable);
        }
    }

    QAbstractButton *m_button;
    QList<QPointer<QShortcut>> m_shortcuts;
};

} // namespace

void bind(QWidget *face, const QList<QKeySequence> &keys, QAbstractButton *button)
{
    QList<QShortcut *> shortcuts;
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, face);
        // The window's context, not the face's: the face's own would need the focus inside it.
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled() && button->isVisible())
                button->click();
        });
        shortcuts.append(shortcut);
    }
    new Follower(button, shortcuts);
}

QList<QKeySequence> defaultAction()
{
    return {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
}

} // namespace quorl::ButtonKeys

/*
 * Implements AppCommands. The static helpers find the focused text field of the active window and
 * send undo, redo and clipboard edits to it. The instance methods build the current CommandState
 * and run commands through the installed runner. currentState() starts from the browser's
 * snapshot, then adds the main window's full-screen flag, the tray answer and whether a text field
 * has the focus. Both run() overloads check CommandSet::isEnabled before calling perform(); run()
 * beeps when the command is disabled.
 */
#include "appwidgets/AppCommands.h"

#include "commands/CommandSet.h"
#include "platform/Sound.h"
#include "shell/Scene.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace quorl
{

namespace
{

QWidget *mainWidget()
{
    // The main window is matched by object name among the visible top-level widgets, so a hidden
    // main window yields null and fullScreenTarget falls back to the active window.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == sceneName(Scene::main) && window->isVisible())
            return window;
    }
    return nullptr;
}

// The text widget that answers an undo for the focus widget: the field itself, or the field inside a spin
// box or an editable combo box.
QLineEdit *innerField(QWidget *focus)
{
    // A read-only line edit takes no undo, so the request falls through and returns false.
    if (auto *field = qobject_cast<QLineEdit *>(focus))
        return field->isReadOnly() ? nullptr : field;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    // A spin box edits through a child line edit; findChild returns the first one found, or null.
    if (qobject_cast<QAbstractSpinBox *>(focus))
        return focus->findChild<QLineEdit *>();
    return nullptr;
}

} // namespace

bool AppCommands::forwardTextUndo(bool redo)
{
    // Without an active window there is nothing whose typing the request could mean.
    if (!QApplication::activeWindow())
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Focus left in a window that is not the active one does not take the request.
    if (!focus || focus->window() != QApplication::activeWindow())
        return false;
    if (QLineEdit *field = innerField(focus)) {
        redo ? field->redo() : field->undo();
        return true;
    }
    if (auto *text = qobject_cast<QTextEdit *>(focus); text && !text->isReadOnly()) {
        redo ? text->redo() : text->undo();
        return true;
    }
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus); text && !text->isReadOnly()) {
        redo ? text->redo() : text->undo();
        return true;
    }
    return false;
}

// Unlike forwardTextUndo, read-only fields count here. For a combo box or spin box it returns the
// inner line edit, not the focus widget itself.
QWidget *AppCommands::focusedTextField()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !QApplication::activeWindow() || focus->window() != QApplication::activeWindow())
        return nullptr;
    if (qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        return focus;
    if (qobject_cast<QLineEdit *>(focus))
        return focus;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (qobject_cast<QAbstractSpinBox *>(focus))
        return focus->findChild<QLineEdit *>();
    return nullptr;
}

namespace
{

template <typename Field> void apply(Field *field, Shell::TextEdit edit)
{
    switch (edit) {
    case Shell::TextEdit::cut:
        field->cut();
        break;
    case Shell::TextEdit::copy:
        field->copy();
        break;
    case Shell::TextEdit::paste:
        field->paste();
        break;
    case Shell::TextEdit::selectAll:
        field->selectAll();
        break;
    }
}

} // namespace

bool AppCommands::editText(Shell::TextEdit edit)
{
    QWidget *field = focusedTextField();
    // Only the three field types are handled; anything else, null included, returns false and
    // nothing is edited.
    if (auto *line = qobject_cast<QLineEdit *>(field))
        apply(line, edit);
    else if (auto *text = qobject_cast<QTextEdit *>(field))
        apply(text, edit);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        apply(plain, edit);
    else
        return false;
    return true;
}

QWidget *AppCommands::fullScreenTarget()
{
    if (QWidget *main = mainWidget())
        return main;
    return QApplication::activeWindow();
}

AppCommands::AppCommands(Browser &browser,
    EditorStore &editors,
    Sound &sound,
    std::function<bool()> trayItemShown,
    CommandSet::Runner runner)
    : m_browser(browser)
    , m_editors(editors)
    , m_sound(sound)
    , m_trayItemShown(std::move(trayItemShown))
    , m_runner(std::move(runner))
{
}

CommandState AppCommands::currentState() const
{
    CommandState state = CommandSet::snapshot(m_browser);
    const QWidget *main = mainWidget();
    state.windowFullScreen = main && main->isFullScreen();
    // An empty trayItemShown function counts as false instead of being called.
    state.trayItemShown = m_trayItemShown && m_trayItemShown();
    state.textFieldFocused = focusedTextField() != nullptr;
    return state;
}

bool AppCommands::runIfEnabled(CommandId id, int arg) const
{
    // The state is read once, and that same snapshot is both checked and handed to perform, so the
    // command acts on exactly what its rule approved.
    const CommandState state = currentState();
    if (!CommandSet::isEnabled(id, state))
        return false;
    perform(id, state, CommandSet::Trigger::menu, arg);
    return true;
}

void AppCommands::run(CommandId id, int arg) const
{
    if (!runIfEnabled(id, arg))
        m_sound.beep();
}

void AppCommands::run(CommandId id, const CommandState &state, int arg) const
{
    if (!CommandSet::isEnabled(id, state)) {
        m_sound.beep();
        return;
    }
    perform(id, state, CommandSet::Trigger::menu, arg);
}

void AppCommands::perform(CommandId id, const CommandState &state, CommandSet::Trigger trigger, int arg) const
{
    m_runner(id, state, trigger, arg);
}

} // namespace quorl

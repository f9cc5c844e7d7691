#include "app/KeyRouter.h"

#include "app/AppDelegate.h"
#include "appwidgets/AppCommands.h"
#include "commands/CommandSet.h"
#include "shell/AppWindows.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWindow>

namespace quorl::KeyRouter
{

Q_LOGGING_CATEGORY(lcKeys, "quorl.keys", QtWarningMsg)

namespace
{

bool isAsciiLetter(const QString &text)
{
    return text.size() == 1 && text.at(0) >= QLatin1Char('a') && text.at(0) <= QLatin1Char('z');
}

// The letter a key press stands for with Ctrl: its character, or its position when the layout types no Latin
// letter there (Cyrillic, Greek…). A Latin layout always goes by character, so that Ctrl+Q on AZERTY, whose Q
// sits where QWERTY has A, still quits instead of selecting all.
std::optional<Qt::Key> ctrlLetter(const KeyInput &in)
{
    if (isAsciiLetter(in.characters))
        return Qt::Key(Qt::Key_A + (in.characters.at(0).unicode() - 'a'));
    switch (in.key) {
    case Key::a:
        return Qt::Key_A;
    case Key::c:
        return Qt::Key_C;
    case Key::d:
        return Qt::Key_D;
    default:
        return std::nullopt;
    }
}

std::optional<Qt::Key> arrow(Key key)
{
    switch (key) {
    case Key::left:
        return Qt::Key_Left;
    case Key::right:
        return Qt::Key_Right;
    case Key::down:
        return Qt::Key_Down;
    case Key::up:
        return Qt::Key_Up;
    default:
        return std::nullopt;
    }
}

std::optional<Qt::Key> namedKey(Key key)
{
    switch (key) {
    case Key::returnKey:
    case Key::enter:
        return Qt::Key_Return;
    case Key::tab:
        return Qt::Key_Tab;
    case Key::space:
        return Qt::Key_Space;
    case Key::escape:
        return Qt::Key_Escape;
    default:
        return arrow(key);
    }
}

std::optional<Qt::Key> letterKey(const QString &characters)
{
    if (!isAsciiLetter(characters))
        return std::nullopt;
    return Qt::Key(Qt::Key_A + (characters.at(0).unicode() - 'a'));
}

// The main window or the full-screen viewer's.
bool isRoutedWindow(const AppWindows &windows, const QWindow *window)
{
    return window && (window == windows.mainWindow() || window == windows.fullScreenWindow());
}

bool isTextBeingEdited()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
        || qobject_cast<QAbstractSpinBox *>(focus) || qobject_cast<QKeySequenceEdit *>(focus))
        return true;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->isEditable();
    return false;
}

} // namespace

std::optional<QKeySequence> keySequence(const KeyInput &in)
{
    switch (in.modifiers) {
    case Modifiers::none:
        if (in.key == Key::digit || in.key == Key::keypadDigit)
            return QKeySequence(Qt::Key_0 + in.digit);
        if (const auto key = namedKey(in.key))
            return QKeySequence(*key);
        if (const auto key = letterKey(in.characters))
            return QKeySequence(*key);
        return std::nullopt;
    case Modifiers::shift: {
        if (const auto key = arrow(in.key))
            return QKeySequence(Qt::SHIFT | *key);
        if (const auto key = letterKey(in.characters))
            return QKeySequence(Qt::SHIFT | *key);
        // Layouts whose digit row types digits only with Shift (AZERTY) rate that way too.
        static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
        if (wholeNumber.match(in.typed).hasMatch()) {
            bool ok = false;
            const int value = in.typed.toInt(&ok);
            if (ok && value >= 0 && value <= 9)
                return QKeySequence(Qt::Key_0 + value);
        }
        return std::nullopt;
    }
    case Modifiers::ctrl:
        if (const auto key = ctrlLetter(in))
            return QKeySequence(Qt::CTRL | *key);
        return std::nullopt;
    case Modifiers::ctrlShift:
        if (const auto key = ctrlLetter(in))
            return QKeySequence(Qt::CTRL | Qt::SHIFT | *key);
        return std::nullopt;
    case Modifiers::other:
        break;
    }
    return std::nullopt;
}

QList<QKeySequence> deliverableKeys()
{
    // Every input the router reads a sequence from: each key it names by position with each modifier
    // combination (the digits with each digit), each letter by its character, and each digit typed with Shift.
    static const QList<QKeySequence> keys = [] {
        const Modifiers combinations[] = {Modifiers::none, Modifiers::shift, Modifiers::ctrl, Modifiers::ctrlShift};
        QList<KeyInput> inputs;
        for (int k = int(Key::other); k <= int(Key::d); ++k) {
            const Key key = Key(k);
            const bool digits = key == Key::digit || key == Key::keypadDigit;
            for (const Modifiers m : combinations) {
                for (int digit = digits ? 0 : -1; digit <= (digits ? 9 : -1); ++digit)
                    inputs.append({key, digit, m, {}, {}});
            }
        }
        for (char c = 'a'; c <= 'z'; ++c) {
            for (const Modifiers m : combinations)
                inputs.append({Key::other, -1, m, QString(QLatin1Char(c)), QString(QLatin1Char(c))});
        }
        for (int digit = 0; digit <= 9; ++digit)
            inputs.append({Key::other, -1, Modifiers::shift, {}, QString::number(digit)});
        QList<QKeySequence> list;
        for (const KeyInput &in : inputs) {
            if (const auto sequence = keySequence(in); sequence && !list.contains(*sequence))
                list.append(*sequence);
        }
        return list;
    }();
    return keys;
}

QStringList undeliverableKeys(const QList<CommandSet::KeyBinding> &keys)
{
    const QList<QKeySequence> deliverable = deliverableKeys();
    QStringList faults;
    for (const CommandSet::KeyBinding &binding : keys) {
        if (!deliverable.contains(binding.key))
            faults.append(quorl::toString(binding.id, binding.arg) + QStringLiteral(": ")
                + binding.key.toString(QKeySequence::PortableText) + QStringLiteral(" never reaches the commands"));
    }
    return faults;
}

std::optional<Routed> route(const KeyInput &key, const CommandState &state)
{
    if (key.modifiers == Modifiers::other)
        return std::nullopt;
    const std::optional<QKeySequence> sequence = keySequence(key);
    // Keys the router never reads (Delete, the function keys) pass in every context, on to the menu's key
    // equivalents: Delete moves the selected folder tiles to the Trash there.
    if (!sequence)
        return std::nullopt;
    // Among selected folder tiles only the keys the commands let through reach them (the arrows, opening,
    // leaving, the panels and the views); every other plain key is swallowed, so that no culling key acts on
    // a photo the user does not see as selected, and the other Shift keys pass on.
    const bool plainOrShift = key.modifiers == Modifiers::none || key.modifiers == Modifiers::shift;
    if (state.folderKeys() && plainOrShift && !CommandSet::reachesAmongFolderTiles(*sequence))
        return key.modifiers == Modifiers::none ? std::optional<Routed>(Routed{}) : std::nullopt;
    if (const auto binding = CommandSet::commandForKey(*sequence, state))
        return Routed{binding->id, binding->arg};
    return std::nullopt;
}

QString toString(const std::optional<Routed> &routed)
{
    if (!routed)
        return QStringLiteral("pass");
    if (!routed->command)
        return QStringLiteral("consume");
    return quorl::toString(*routed->command, routed->arg);
}

bool isListening(const AppWindows &windows, QWindow *window)
{
    if (QApplication::activePopupWidget() || !isRoutedWindow(windows, window))
        return false;
    return !isTextBeingEdited();
}

MenuKeys menuKeys(const AppWindows &windows, const QWindow *window)
{
    if (!window || window == windows.mainWindow())
        return MenuKeys::none;
    if (window == windows.fullScreenWindow())
        return MenuKeys::all;
    return window->isTopLevel() ? MenuKeys::application : MenuKeys::none;
}

QList<QKeySequence> menuKeySequences(const QKeyEvent &event)
{
    const int key = event.key();
    switch (key) {
    case 0:
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return {};
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    QList<QKeySequence> sequences{QKeySequence(QKeyCombination(modifiers, Qt::Key(key)))};
    // Ctrl letters also by position where the layout types no Latin letter, as the router reads them.
    const KeyInput in = input(event);
    if (in.modifiers == Modifiers::ctrl || in.modifiers == Modifiers::ctrlShift) {
        if (const auto sequence = keySequence(in); sequence && !sequences.contains(*sequence))
            sequences.append(*sequence);
    }
    return sequences;
}

namespace
{

// Whether the focus widget of the window takes the key for itself, as a text field takes Ctrl+Z for its own
// undo or a key sequence field every key: it is asked the way Qt asks it before any shortcut.
bool focusTakes(const QWindow *window, const QKeyEvent &event)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->window()->windowHandle() || focus->window()->windowHandle() != window)
        return false;
    QKeyEvent probe(QEvent::ShortcutOverride,
        event.key(),
        event.modifiers(),
        event.nativeScanCode(),
        event.nativeVirtualKey(),
        event.nativeModifiers(),
        event.text(),
        event.isAutoRepeat(),
        event.count());
    probe.setAccepted(false);
    QCoreApplication::sendEvent(focus, &probe);
    return probe.isAccepted();
}

} // namespace

std::optional<MenuKeyRun> menuKey(
    const AppCommands &commands, const AppWindows &windows, QWindow *window, const QKeyEvent &event)
{
    const MenuKeys reach = menuKeys(windows, window);
    if (reach == MenuKeys::none)
        return std::nullopt;
    // An open menu or a modal dialog (a question, a file chooser) has the keys to itself, as Qt gives it them.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return std::nullopt;
    const QList<QKeySequence> sequences = menuKeySequences(event);
    if (sequences.isEmpty() || focusTakes(window, event))
        return std::nullopt;
    CommandState state = commands.currentState();
    state.editorNames = CommandSet::editorNames(commands.editors());
    for (const QKeySequence &sequence : sequences) {
        if (const auto found = CommandSet::commandForShortcut(sequence, state, reach == MenuKeys::application))
            return MenuKeyRun{*found, state};
    }
    return std::nullopt;
}

bool handle(const AppCommands &commands, const AppWindows &windows, QWindow *window, QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (isListening(windows, window)) {
        const CommandState state = commands.currentState();
        if (const std::optional<Routed> routed = route(input(*event), state)) {
            event->accept();
            if (event->type() == QEvent::KeyPress && routed->command) {
                qCDebug(lcKeys) << "key command:" << toString(routed);
                commands.perform(*routed->command, state, CommandSet::Trigger::key, routed->arg);
            }
            return true;
        }
    }
    const std::optional<MenuKeyRun> run = menuKey(commands, windows, window, *event);
    if (!run)
        return false;
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        qCDebug(lcKeys) << "menu key:" << quorl::toString(run->row.id);
        commands.perform(run->row.id, run->state, CommandSet::Trigger::menu, run->row.arg);
    }
    return true;
}

bool handleMiddleClick(const AppCommands &commands, const AppWindows &windows, QWindow *window, QMouseEvent *event)
{
    if (event->button() != Qt::MiddleButton)
        return false;
    if (!isRoutedWindow(windows, window))
        return false;
    // The full-screen command's own rule: a current photo, or full screen open to leave.
    return commands.runIfEnabled(CommandId::fullScreen);
}

} // namespace quorl::KeyRouter

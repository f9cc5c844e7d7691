#include "app/ui/KeyRouter.h"

#include "commands/CommandSet.h"
#include "shell/MainWindowRef.h"
#include "app/ui/AppCommands.h"
#include "app/ui/AppDelegate.h"
#include "model/Browser.h"
#include "viewer/ui/FullScreenController.h"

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

// The Ctrl letters: by character, or by position when the layout types no Latin letter there (Cyrillic,
// Greek…). A Latin layout always goes by character, so that Ctrl+Q on AZERTY, whose Q sits where QWERTY
// has A, still quits instead of selecting all.
bool isLetter(const KeyInput &in, QLatin1Char letter, Key position)
{
    if (in.characters == QString(letter))
        return true;
    return in.key == position && !isAsciiLetter(in.characters);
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

// The keys of the folder-tile context that reach the commands besides the arrows: opening, leaving, the
// panels and the views. Every other plain key the router reads is swallowed there, so that no culling key acts on a photo
// the user does not see as selected.
bool passesInFolderContext(const KeyInput &in)
{
    return in.key == Key::returnKey || in.key == Key::enter || in.key == Key::escape || in.key == Key::tab
        || in.key == Key::space || in.characters == QLatin1String("g") || in.characters == QLatin1String("l")
        || in.characters == QLatin1String("s");
}

QWindow *fullScreenWindow()
{
    QWidget *window = FullScreenController::shared().window();
    return window ? window->windowHandle() : nullptr;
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
        if (isLetter(in, QLatin1Char('a'), Key::a))
            return QKeySequence(Qt::CTRL | Qt::Key_A);
        if (isLetter(in, QLatin1Char('c'), Key::c))
            return QKeySequence(Qt::CTRL | Qt::Key_C);
        if (isLetter(in, QLatin1Char('d'), Key::d))
            return QKeySequence(Qt::CTRL | Qt::Key_D);
        return std::nullopt;
    case Modifiers::ctrlShift:
        if (isLetter(in, QLatin1Char('a'), Key::a))
            return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
        return std::nullopt;
    case Modifiers::other:
        break;
    }
    return std::nullopt;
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
    if (state.folderKeys()) {
        if (key.modifiers == Modifiers::none && !arrow(key.key) && !passesInFolderContext(key))
            return Routed{};
        if (key.modifiers == Modifiers::shift && !arrow(key.key))
            return std::nullopt;
    }
    if (const auto id = CommandSet::commandForKey(*sequence, state))
        return Routed{*id};
    return std::nullopt;
}

QString toString(const std::optional<Routed> &routed)
{
    if (!routed)
        return QStringLiteral("pass");
    if (!routed->command)
        return QStringLiteral("consume");
    return quorl::toString(*routed->command);
}

bool isListening(QWindow *window)
{
    if (QApplication::activePopupWidget() || !window)
        return false;
    if (window != MainWindowRef::shared().window() && window != fullScreenWindow())
        return false;
    return !isTextBeingEdited();
}

bool handle(QWindow *window, QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (!isListening(window))
        return false;
    const CommandState state = AppCommands::currentState();
    const std::optional<Routed> routed = route(input(*event), state);
    if (!routed)
        return false;
    event->accept();
    if (event->type() == QEvent::KeyPress && routed->command) {
        qCDebug(lcKeys) << "key command:" << toString(routed);
        CommandSet::perform(*routed->command, Browser::shared(), AppCommands::shell(), state, CommandSet::Trigger::key);
    }
    return true;
}

bool handleMiddleClick(QWindow *window, QMouseEvent *event)
{
    if (event->button() != Qt::MiddleButton)
        return false;
    if (!window || (window != MainWindowRef::shared().window() && window != fullScreenWindow()))
        return false;
    // The full-screen command's own rule: a current photo, or full screen open to leave.
    return AppCommands::runIfEnabled(CommandId::fullScreen);
}

} // namespace quorl::KeyRouter

// How a key press reads to the router: which key it is by position, the modifier combination, and the
// characters it stands for.
#include "app/KeyRouter.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace quorl::KeyRouter
{

namespace
{

// X11 and Wayland report a key's position as its evdev code plus 8; other platforms (and synthesized
// events) carry no position, and the Qt key stands in for it.
bool hasEvdevScanCodes()
{
    static const bool yes = QGuiApplication::platformName() == QLatin1String("xcb")
        || QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return yes;
}

void keyFromScanCode(quint32 scanCode, KeyInput &in)
{
    // evdev codes (linux/input-event-codes.h) of the keys the maps name by position.
    static constexpr struct {
        quint32 code;
        Key key;
        int digit;
    } positions[] = {
        {2, Key::digit, 1},
        {3, Key::digit, 2},
        {4, Key::digit, 3},
        {5, Key::digit, 4},
        {6, Key::digit, 5},
        {7, Key::digit, 6},
        {8, Key::digit, 7},
        {9, Key::digit, 8},
        {10, Key::digit, 9},
        {11, Key::digit, 0},
        {79, Key::keypadDigit, 1},
        {80, Key::keypadDigit, 2},
        {81, Key::keypadDigit, 3},
        {75, Key::keypadDigit, 4},
        {76, Key::keypadDigit, 5},
        {77, Key::keypadDigit, 6},
        {71, Key::keypadDigit, 7},
        {72, Key::keypadDigit, 8},
        {73, Key::keypadDigit, 9},
        {82, Key::keypadDigit, 0},
        {30, Key::a, -1},
        {46, Key::c, -1},
        {32, Key::d, -1},
    };

    for (const auto &position : positions) {
        if (scanCode == position.code + 8) {
            in.key = position.key;
            in.digit = position.digit;
            return;
        }
    }
}

void keyFromQtKey(const QKeyEvent &event, KeyInput &in)
{
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        in.key = event.modifiers().testFlag(Qt::KeypadModifier) ? Key::keypadDigit : Key::digit;
        in.digit = key - Qt::Key_0;
        return;
    }
    switch (key) {
    case Qt::Key_Return:
        in.key = Key::returnKey;
        break;
    case Qt::Key_Enter:
        in.key = Key::enter;
        break;
    case Qt::Key_Tab:
        in.key = Key::tab;
        break;
    case Qt::Key_Space:
        in.key = Key::space;
        break;
    case Qt::Key_Escape:
        in.key = Key::escape;
        break;
    case Qt::Key_Left:
        in.key = Key::left;
        break;
    case Qt::Key_Right:
        in.key = Key::right;
        break;
    case Qt::Key_Down:
        in.key = Key::down;
        break;
    case Qt::Key_Up:
        in.key = Key::up;
        break;
    case Qt::Key_A:
        in.key = Key::a;
        break;
    case Qt::Key_C:
        in.key = Key::c;
        break;
    case Qt::Key_D:
        in.key = Key::d;
        break;
    default:
        break;
    }
}

} // namespace

KeyInput input(const QKeyEvent &event)
{
    return input(event, hasEvdevScanCodes());
}

KeyInput input(const QKeyEvent &event, bool evdevScanCodes)
{
    KeyInput in;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier | Qt::GroupSwitchModifier))
        in.modifiers = Modifiers::other;
    else if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        in.modifiers = Modifiers::ctrlShift;
    else if (modifiers == Qt::ControlModifier)
        in.modifiers = Modifiers::ctrl;
    else if (modifiers == Qt::ShiftModifier)
        in.modifiers = Modifiers::shift;

    if (evdevScanCodes)
        keyFromScanCode(event.nativeScanCode(), in);
    if (in.key == Key::other)
        keyFromQtKey(event, in);

    // Qt's key code of a key that types a character is that character's code point (upper case for
    // letters), with Ctrl and Shift-for-letters set aside: the character ignoring modifiers.
    const int key = event.key();
    if (key > 0x20 && key < 0x110000) {
        const char32_t codePoint = char32_t(key);
        in.characters = QString::fromUcs4(&codePoint, 1).toLower();
    }
    in.typed = event.text();
    return in;
}

} // namespace quorl::KeyRouter

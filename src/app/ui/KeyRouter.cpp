#include "app/ui/KeyRouter.h"

#include "app/Activation.h"
#include "app/MainWindowRef.h"
#include "app/ui/AppDelegate.h"
#include "chrome/Prefs.h"
#include "viewer/ZoomState.h"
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

using Direction = Browser::Direction;

std::optional<Direction> arrow(Key key)
{
    switch (key) {
    case Key::left:
        return Direction::left;
    case Key::right:
        return Direction::right;
    case Key::down:
        return Direction::down;
    case Key::up:
        return Direction::up;
    default:
        return std::nullopt;
    }
}

bool isAsciiLetter(const QString &text)
{
    return text.size() == 1 && text.at(0) >= QLatin1Char('a') && text.at(0) <= QLatin1Char('z');
}

// The Ctrl map's letters: by character, or by position when the layout types no Latin letter there
// (Cyrillic, Greek…). A Latin layout always goes by character, so that Ctrl+Q on AZERTY, whose Q sits where
// QWERTY has A, still quits instead of selecting all.
bool isLetter(const KeyInput &in, QLatin1Char letter, Key position)
{
    if (in.characters == QString(letter))
        return true;
    return in.key == position && !isAsciiLetter(in.characters);
}

Step step(Step::Op op, int value = 0)
{
    return Step{op, value, false, {}};
}

Step modeStep(ViewMode mode)
{
    return step(Step::setMode, int(mode));
}

std::optional<Steps> escapeCascade(const Browser &b, const Situation &s)
{
    if (b.zoomState().zoom() > 1)
        return Steps{step(Step::resetZoom)};
    if (s.fullScreen)
        return Steps{step(Step::leaveFullScreen)};
    if (b.mode() == ViewMode::compare)
        return Steps{modeStep(ViewMode::loupe)};
    if (b.mode() == ViewMode::grid && b.hasFolderSelection())
        return Steps{step(Step::clearFolderSelection)};
    if (b.mode() == ViewMode::loupe && !b.photos().isEmpty())
        return Steps{modeStep(ViewMode::grid)};
    if (b.mode() == ViewMode::grid && b.hasMultipleSelected())
        return Steps{step(Step::deselectAll)};
    if (!s.escQuits || !s.escQuits())
        return std::nullopt;
    if (s.trayItemShown && s.trayItemShown())
        return Steps{step(Step::closeMainWindow)};
    return Steps{step(Step::quit)};
}

std::optional<Steps> characterMap(const KeyInput &in, const Browser &b, const Situation &s)
{
    const QString &c = in.characters;
    const bool fs = s.fullScreen;
    const bool hasCurrent = !b.current().isEmpty();
    Steps leave;
    if (fs)
        leave.append(step(Step::leaveFullScreen));

    if (c == QLatin1String("f"))
        return Steps{step(fs ? Step::leaveFullScreen : Step::showFullScreen)};
    if (c == QLatin1String("g"))
        return leave << modeStep(ViewMode::grid);
    if (c == QLatin1String("l")) {
        if (!hasCurrent)
            return std::nullopt;
        return leave << modeStep(ViewMode::loupe);
    }
    if (c == QLatin1String("p"))
        return Steps{step(Step::flag, int(Flag::pick))};
    if (c == QLatin1String("x"))
        return Steps{step(Step::flag, int(Flag::reject))};
    if (c == QLatin1String("u"))
        return Steps{step(Step::flag, int(Flag::none))};
    if (c == QLatin1String("r"))
        return Steps{step(Step::rotate, 1)};
    if (c == QLatin1String("z")) {
        if (!b.canZoom())
            return std::nullopt;
        return Steps{step(Step::toggleActualSize, int(b.activeZoomSurface()))};
    }
    if (c == QLatin1String("c")) {
        if (fs)
            return std::nullopt;
        return Steps{step(Step::toggleCompare)};
    }
    if (c == QLatin1String("j")) {
        if (!hasCurrent)
            return std::nullopt;
        Steps steps{step(Step::toggleClipping)};
        if (b.mode() == ViewMode::grid && !fs)
            steps.append(modeStep(ViewMode::loupe));
        return steps;
    }
    if (c == QLatin1String("s")) {
        if (fs)
            return std::nullopt;
        return Steps{step(Step::toggleSidebar)};
    }
    if (c == QLatin1String("i")) {
        if (fs || !hasCurrent)
            return std::nullopt;
        if (b.mode() == ViewMode::grid)
            return Steps{step(Step::showInfo), modeStep(ViewMode::loupe)};
        return Steps{step(Step::toggleInfo)};
    }
    return std::nullopt;
}

std::optional<Steps> plainMap(const KeyInput &in, const Browser &b, const Situation &s)
{
    const bool fs = s.fullScreen;
    const bool folderContext = b.mode() == ViewMode::grid && b.hasFolderSelection();
    if (in.key == Key::up && !fs)
        return Steps{step(Step::moveUpOrIntoFolders)};
    switch (in.key) {
    case Key::digit:
    case Key::keypadDigit:
        if (in.digit >= 0 && in.digit <= 5)
            return Steps{step(Step::rate, in.digit)};
        break; // 6 to 9 type characters that the character map leaves alone
    case Key::returnKey:
    case Key::enter:
        if (folderContext && !fs) {
            QString folder = b.folderFocus();
            if (folder.isEmpty())
                folder = b.selectedFolders().value(0);
            if (folder.isEmpty())
                return Steps{};
            return Steps{Step{Step::goTo, 0, false, folder}};
        }
        if (b.mode() == ViewMode::grid && !b.current().isEmpty() && !fs)
            return Steps{modeStep(ViewMode::loupe)};
        return std::nullopt;
    case Key::tab:
        if (fs)
            return std::nullopt;
        return Steps{step(Step::toggleAllPanels)};
    case Key::space:
        if (fs)
            return Steps{step(Step::next)};
        return Steps{modeStep(b.mode() == ViewMode::grid ? ViewMode::loupe : ViewMode::grid)};
    case Key::escape:
        return escapeCascade(b, s);
    case Key::left:
    case Key::right:
    case Key::down:
    case Key::up:
        return Steps{step(Step::move, int(*arrow(in.key)))};
    default:
        break;
    }
    return characterMap(in, b, s);
}

std::optional<Steps> folderPlainMap(const KeyInput &in, const Browser &b, const Situation &s)
{
    if (const auto direction = arrow(in.key))
        return Steps{Step{Step::moveFolderFocus, int(*direction), false, {}}};
    const bool passesThrough = in.key == Key::returnKey || in.key == Key::enter || in.key == Key::escape
        || in.key == Key::tab || in.key == Key::space || in.characters == QLatin1String("g")
        || in.characters == QLatin1String("l") || in.characters == QLatin1String("s");
    if (passesThrough)
        return plainMap(in, b, s);
    // Culling keys would act on a photo the user does not see as selected: swallow them.
    return Steps{};
}

std::optional<Steps> shiftMap(const KeyInput &in, const Situation &s)
{
    if (const auto direction = arrow(in.key))
        return Steps{step(Step::extendSelection, int(*direction))};
    if (in.characters == QLatin1String("f") && !s.fullScreen)
        return Steps{step(Step::toggleFilmstrip)};
    if (in.characters == QLatin1String("r"))
        return Steps{step(Step::rotate, 0)};
    // Layouts whose digit row types digits only with Shift (AZERTY) rate that way too.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (wholeNumber.match(in.typed).hasMatch()) {
        bool ok = false;
        const int value = in.typed.toInt(&ok);
        if (ok && value >= 0 && value <= 5)
            return Steps{step(Step::rate, value)};
    }
    return std::nullopt;
}

std::optional<Steps> commandMap(const KeyInput &in, const Browser &b, const Situation &s)
{
    const bool fs = s.fullScreen;
    const bool grid = b.mode() == ViewMode::grid;
    const bool folderContext = grid && b.hasFolderSelection();
    if (in.modifiers == Modifiers::ctrl && isLetter(in, QLatin1Char('d'), Key::d)) {
        if (grid && !fs && b.hasMultipleSelected())
            return Steps{step(Step::deselectAll)};
        return std::nullopt;
    }
    if (isLetter(in, QLatin1Char('a'), Key::a)) {
        if (!grid || fs)
            return std::nullopt;
        const bool shift = in.modifiers == Modifiers::ctrlShift;
        if (folderContext)
            return Steps{step(shift ? Step::clearFolderSelection : Step::selectAllFolders)};
        if (b.photos().isEmpty())
            return std::nullopt;
        return Steps{step(shift ? Step::deselectAll : Step::selectAll)};
    }
    if (in.modifiers == Modifiers::ctrl && isLetter(in, QLatin1Char('c'), Key::c)) {
        if (b.current().isEmpty() || (folderContext && !fs))
            return std::nullopt;
        return Steps{step(Step::copy)};
    }
    return std::nullopt;
}

QString directionName(int value)
{
    static const char *names[] = {"left", "right", "up", "down"};
    return QString::fromLatin1(names[value]);
}

QString surfaceName(int value)
{
    static const char *names[] = {"loupe", "full screen", "compare left", "compare right"};
    return QString::fromLatin1(names[value]);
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

Situation currentSituation()
{
    return Situation{
        FullScreenController::shared().window() != nullptr,
        [] {
            return Prefs::escQuits();
        },
        [] {
            return Activation::trayItemShown();
        },
    };
}

std::optional<Steps> route(const KeyInput &key, const Browser &browser, const Situation &situation)
{
    const bool folderContext = browser.mode() == ViewMode::grid && browser.hasFolderSelection();
    switch (key.modifiers) {
    case Modifiers::none:
        if (folderContext && !situation.fullScreen)
            return folderPlainMap(key, browser, situation);
        return plainMap(key, browser, situation);
    case Modifiers::shift:
        if (folderContext && !situation.fullScreen) {
            if (const auto direction = arrow(key.key))
                return Steps{Step{Step::moveFolderFocus, int(*direction), true, {}}};
            return std::nullopt;
        }
        return shiftMap(key, situation);
    case Modifiers::ctrl:
    case Modifiers::ctrlShift:
        return commandMap(key, browser, situation);
    case Modifiers::other:
        break;
    }
    return std::nullopt;
}

void perform(const Steps &steps, Browser &b)
{
    for (const Step &s : steps) {
        qCDebug(lcKeys) << "key step:" << toString(s);
        switch (s.op) {
        case Step::rate:
            b.setRating(s.value);
            break;
        case Step::flag:
            b.setFlag(Flag(s.value));
            break;
        case Step::move:
            b.move(Direction(s.value));
            break;
        case Step::moveUpOrIntoFolders:
            if (!b.moveUpIntoFolders())
                b.move(Direction::up);
            break;
        case Step::extendSelection:
            b.extendSelection(Direction(s.value));
            break;
        case Step::moveFolderFocus:
            b.moveFolderFocus(Direction(s.value), s.extend);
            break;
        case Step::goTo:
            b.goTo(s.folder);
            break;
        case Step::setMode:
            b.setMode(ViewMode(s.value));
            break;
        case Step::toggleAllPanels:
            b.toggleAllPanels();
            break;
        case Step::next:
            b.next();
            break;
        case Step::resetZoom:
            b.resetZoom();
            break;
        case Step::leaveFullScreen:
            FullScreenController::shared().hide();
            break;
        case Step::showFullScreen:
            FullScreenController::shared().show();
            break;
        case Step::clearFolderSelection:
            b.clearFolderSelection();
            break;
        case Step::deselectAll:
            b.deselectAll();
            break;
        case Step::selectAll:
            b.selectAll();
            break;
        case Step::selectAllFolders:
            b.selectAllFolders();
            break;
        case Step::closeMainWindow:
            if (QWindow *main = MainWindowRef::shared().window())
                main->close();
            break;
        case Step::quit:
            if (AppDelegate *delegate = AppDelegate::instance())
                delegate->requestQuit();
            break;
        case Step::rotate:
            b.rotate(s.value != 0);
            break;
        case Step::toggleActualSize:
            b.toggleActualSize(ZoomSurface(s.value));
            break;
        case Step::toggleCompare:
            b.toggleCompare();
            break;
        case Step::toggleClipping:
            b.setShowClipping(!b.showClipping());
            break;
        case Step::toggleSidebar:
            b.setShowSidebar(!b.showSidebar());
            break;
        case Step::toggleFilmstrip:
            b.setShowFilmstrip(!b.showFilmstrip());
            break;
        case Step::toggleInfo:
            b.setShowInfo(!b.showInfo());
            break;
        case Step::showInfo:
            b.setShowInfo(true);
            break;
        case Step::copy:
            b.copyToPasteboard();
            break;
        }
    }
}

QString toString(const Step &s)
{
    switch (s.op) {
    case Step::rate:
        return QStringLiteral("rate %1").arg(s.value);
    case Step::flag:
        return QStringLiteral("flag ") + quorl::toString(Flag(s.value));
    case Step::move:
        return QStringLiteral("move ") + directionName(s.value);
    case Step::moveUpOrIntoFolders:
        return QStringLiteral("move up or into folders");
    case Step::extendSelection:
        return QStringLiteral("extend ") + directionName(s.value);
    case Step::moveFolderFocus:
        return QStringLiteral("folder focus ") + directionName(s.value)
            + (s.extend ? QStringLiteral(" extend") : QString());
    case Step::goTo:
        return QStringLiteral("go to ") + s.folder;
    case Step::setMode:
        return QStringLiteral("mode ") + quorl::toString(ViewMode(s.value));
    case Step::toggleAllPanels:
        return QStringLiteral("toggle all panels");
    case Step::next:
        return QStringLiteral("next");
    case Step::resetZoom:
        return QStringLiteral("reset zoom");
    case Step::leaveFullScreen:
        return QStringLiteral("leave full screen");
    case Step::showFullScreen:
        return QStringLiteral("show full screen");
    case Step::clearFolderSelection:
        return QStringLiteral("clear folder selection");
    case Step::deselectAll:
        return QStringLiteral("deselect all");
    case Step::selectAll:
        return QStringLiteral("select all");
    case Step::selectAllFolders:
        return QStringLiteral("select all folders");
    case Step::closeMainWindow:
        return QStringLiteral("close main window");
    case Step::quit:
        return QStringLiteral("quit");
    case Step::rotate:
        return s.value ? QStringLiteral("rotate clockwise") : QStringLiteral("rotate counter-clockwise");
    case Step::toggleActualSize:
        return QStringLiteral("actual size ") + surfaceName(s.value);
    case Step::toggleCompare:
        return QStringLiteral("toggle compare");
    case Step::toggleClipping:
        return QStringLiteral("toggle clipping");
    case Step::toggleSidebar:
        return QStringLiteral("toggle sidebar");
    case Step::toggleFilmstrip:
        return QStringLiteral("toggle filmstrip");
    case Step::toggleInfo:
        return QStringLiteral("toggle info");
    case Step::showInfo:
        return QStringLiteral("show info");
    case Step::copy:
        return QStringLiteral("copy");
    }
    return {};
}

QString toString(const std::optional<Steps> &steps)
{
    if (!steps)
        return QStringLiteral("pass");
    if (steps->isEmpty())
        return QStringLiteral("consume");
    QStringList parts;
    for (const Step &s : *steps)
        parts.append(toString(s));
    return parts.join(QStringLiteral(", "));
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
    Browser &browser = Browser::shared();
    const std::optional<Steps> steps = route(input(*event), browser, currentSituation());
    if (!steps)
        return false;
    event->accept();
    if (event->type() == QEvent::KeyPress)
        perform(*steps, browser);
    return true;
}

bool handleMiddleClick(QWindow *window, QMouseEvent *event)
{
    if (event->button() != Qt::MiddleButton)
        return false;
    if (!window || (window != MainWindowRef::shared().window() && window != fullScreenWindow()))
        return false;
    const bool fullScreen = FullScreenController::shared().window() != nullptr;
    if (Browser::shared().current().isEmpty() && !fullScreen)
        return false;
    if (fullScreen)
        FullScreenController::shared().hide();
    else
        FullScreenController::shared().show();
    return true;
}

} // namespace quorl::KeyRouter

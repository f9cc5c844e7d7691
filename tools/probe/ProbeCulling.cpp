// quorl-probe session commands that cull, select and undo, mapped as the keyboard router maps keys.
#include "ProbeCulling.h"

#include "Probe.h"
#include "ProbeBrowser.h"
#include "browserstate/FolderTiles.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/Navigation.h"
#include "context/AppContext.h"
#include "files/PhotoFileActions.h"
#include "platform/FileOps.h"
#include "platform/Sound.h"

#include <QFileInfo>

namespace quorl::probe
{

namespace
{

// Expects lower-case names; any other text gives nullopt.
std::optional<Navigation::Direction> direction(const QString &name)
{
    if (name == QLatin1String("left"))
        return Navigation::Direction::left;
    if (name == QLatin1String("right"))
        return Navigation::Direction::right;
    if (name == QLatin1String("up"))
        return Navigation::Direction::up;
    if (name == QLatin1String("down"))
        return Navigation::Direction::down;
    return std::nullopt;
}

// Matches only the file name among the shown photos, first match wins, and -1 means none. The
// index is what the Navigation calls take.
int indexOfShown(const Browser &browser, const QString &name)
{
    for (int i = 0; i < browser.photos().size(); ++i) {
        if (QFileInfo(browser.photos().at(i)).fileName() == name)
            return i;
    }
    return -1;
}

// Returns the full path of the first subfolder whose last component matches, or an empty string.
QString subfolderNamed(const Browser &browser, const QString &name)
{
    for (const QString &folder : browser.subfolders()) {
        if (QFileInfo(folder).fileName() == name)
            return folder;
    }
    return {};
}

// One key press in the main window, full screen closed.
bool pressKey(AppContext &context, const QString &key)
{
    Browser &browser = context.browser();
    // Lower-cased so that "P" and "Shift+Left" are accepted.
    const QString k = key.toLower();
    const bool shift = k.startsWith(QLatin1String("shift+"));
    // Six characters is the length of "shift+".
    const QString base = shift ? k.mid(6) : k;
    const std::optional<Navigation::Direction> arrow = direction(base);
    bool digit = false;
    const int rating = base.toInt(&digit);
    // A single digit from 0 to 5: "10" fails on size and "7" fails on range.
    const bool ratingKey = digit && base.size() == 1 && rating >= 0 && rating <= 5;
    const bool flagKey = base == QLatin1String("p") || base == QLatin1String("x") || base == QLatin1String("u");
    // False makes the caller print the key usage.
    if (!arrow && !ratingKey && !flagKey)
        return false;

    // While folder tiles are selected in the grid, rating and flag keys return true without
    // acting.
    if (browser.mode() == ViewMode::grid && browser.folderTiles().hasFolderSelection()) {
        // Among the folder tiles only the arrows act; culling keys are swallowed.
        if (arrow)
            context.navigation().moveFolderFocus(*arrow, shift);
        return true;
    }
    // Shift with a digit rates as the plain digit does; shift with P, X or U is refused.
    if (shift) {
        if (arrow)
            context.navigation().extendSelection(*arrow);
        else if (ratingKey)
            context.culling().setRating(rating);
        else
            return false;
        return true;
    }
    if (arrow) {
        // Up first tries to move focus into the folder tiles; only if that reports false does the
        // photo focus move.
        if (*arrow == Navigation::Direction::up && context.navigation().moveUpIntoFolders())
            return true;
        context.navigation().move(*arrow);
    } else if (ratingKey) {
        context.culling().setRating(rating);
    } else {
        // P picks, X rejects, and U clears the flag.
        context.culling().setFlag(base == QLatin1String("p") ? Flag::pick
                : base == QLatin1String("x")                 ? Flag::reject
                                                             : Flag::none);
    }
    return true;
}

bool click(AppContext &context, const QString &argument)
{
    Browser &browser = context.browser();
    QString name = argument;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Only one suffix is taken: " ctrl" is 5 characters and " shift" is 6, so "a.jpg ctrl" leaves
    // "a.jpg".
    if (name.endsWith(QLatin1String(" ctrl"))) {
        modifiers = Qt::ControlModifier;
        name.chop(5);
    } else if (name.endsWith(QLatin1String(" shift"))) {
        modifiers = Qt::ShiftModifier;
        name.chop(6);
    }
    name = name.trimmed();
    // Photos are tried before folder tiles, so a photo and a folder with the same name resolve to
    // the photo.
    if (const int index = indexOfShown(browser, name); index >= 0) {
        if (modifiers & Qt::ControlModifier)
            context.navigation().toggleSelected(index);
        else if (modifiers & Qt::ShiftModifier)
            context.navigation().selectRange(index);
        else
            context.navigation().selectOnly(index);
        return true;
    }
    if (const QString folder = subfolderNamed(browser, name); !folder.isEmpty()) {
        context.navigation().clickFolder(folder, modifiers, 1);
        return true;
    }
    err(QStringLiteral("quorl-probe: no shown photo or folder tile named %1").arg(name));
    return false;
}

// The photo's files and its sidecar go to the Trash as one undoable step, as the Delete key sends them: after
// the sidecar writes asked before.
bool trashPhoto(AppContext &context, const QString &name)
{
    Browser &browser = context.browser();
    const int index = indexOfShown(browser, name);
    if (index < 0) {
        err(QStringLiteral("quorl-probe: no shown photo named %1").arg(name));
        return false;
    }
    const QString photo = browser.photos().at(index);
    context.fileActions().moveToTrash(photo);
    // Waits so that the move has happened on disk before the existence check; the photo still
    // being there counts as a failure.
    ProbeBrowser::waitForBackgroundWork();
    if (FileOps::entryExists(photo)) {
        err(QStringLiteral("quorl-probe: %1 could not be moved to the Trash").arg(photo));
        return false;
    }
    return true;
}

} // namespace

// nullopt lets the caller try other command sets; true or false means the command was this set's.
std::optional<bool> runCullingCommand(AppContext &context, const QString &command, const QString &argument)
{
    Browser &browser = context.browser();
    if (command == QLatin1String("key")) {
        if (pressKey(context, argument))
            return true;
        err(QStringLiteral("quorl-probe: key takes P, X, U, 0 to 5, an arrow or shift+arrow"));
        return false;
    }
    if (command == QLatin1String("click"))
        return click(context, argument);
    if (command == QLatin1String("select-all")) {
        context.navigation().selectAll();
        return true;
    }
    if (command == QLatin1String("rate")) {
        bool ok = false;
        // Any integer is accepted here and passed as it stands to setRating.
        const int n = argument.toInt(&ok);
        if (!ok) {
            err(QStringLiteral("quorl-probe: rate takes a number"));
            return false;
        }
        context.culling().setRating(n);
        return true;
    }
    if (command == QLatin1String("undo")) {
        browser.undoHistory().undo();
        return true;
    }
    if (command == QLatin1String("redo")) {
        browser.undoHistory().redo();
        return true;
    }
    if (command == QLatin1String("trash"))
        return trashPhoto(context, argument);
    return std::nullopt;
}

void addCullingState(QJsonObject &state, const Browser &browser, const Sound &sound)
{
    state.insert(QStringLiteral("undoTitle"), browser.undoHistory().undoTitle());
    state.insert(QStringLiteral("redoTitle"), browser.undoHistory().redoTitle());
    // No toast on screen is written as null rather than an empty string.
    state.insert(QStringLiteral("toast"),
        browser.toasts().flagToast().isEmpty() ? QJsonValue(QJsonValue::Null)
                                               : QJsonValue(browser.toasts().flagToast()));
    // Counts the beeps the Sound object has recorded so far.
    state.insert(QStringLiteral("beeps"), sound.beepCount());
}

} // namespace quorl::probe

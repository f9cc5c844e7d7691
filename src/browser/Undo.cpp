// The browser's undo history and the steps of culling, rotation, copy, move and trash.
#include "browser/Browser.h"

namespace quorl
{

void Browser::registerStep(const UndoStep &step)
{
    Q_UNUSED(step);
}

void Browser::undo() { }

void Browser::redo() { }

QString Browser::undoTitle() const
{
    return QStringLiteral("Undo");
}

QString Browser::redoTitle() const
{
    return QStringLiteral("Redo");
}

bool Browser::forwardToTextUndo(bool redo)
{
    Q_UNUSED(redo);
    return false;
}

void Browser::setTextUndoHandler(std::function<bool(bool redo)> handler)
{
    Q_UNUSED(handler);
}

void Browser::registerFlagUndo(const QList<PhotoFlag> &before, Flag after)
{
    Q_UNUSED(before);
    Q_UNUSED(after);
}

void Browser::registerRatingUndo(const QList<PhotoRating> &before, int after)
{
    Q_UNUSED(before);
    Q_UNUSED(after);
}

void Browser::registerRotateUndo(const QStringList &photos, bool clockwise)
{
    Q_UNUSED(photos);
    Q_UNUSED(clockwise);
}

void Browser::registerTransferUndo(const QList<FilePair> &pairs, bool move)
{
    Q_UNUSED(pairs);
    Q_UNUSED(move);
}

void Browser::registerTrashUndo(const QList<Trash::Item> &items, const QString &name)
{
    Q_UNUSED(items);
    Q_UNUSED(name);
}

void Browser::applyFlags(const QList<PhotoFlag> &flags)
{
    Q_UNUSED(flags);
}

void Browser::applyRatings(const QList<PhotoRating> &ratings)
{
    Q_UNUSED(ratings);
}

void Browser::turn(const QStringList &photos, bool clockwise)
{
    Q_UNUSED(photos);
    Q_UNUSED(clockwise);
}

void Browser::reloadSelecting(const QString &photo)
{
    Q_UNUSED(photo);
}

std::optional<Trash::Item> Browser::trash(const QString &path, QString *error)
{
    return Trash::moveToTrash(path, error);
}

} // namespace quorl

#pragma once

#include "browserstate/BrowserTypes.h"
#include "metadata/RatingStore.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quorl
{

// One entry of the browser's undo history: the name shown after "Undo " or "Redo ", and the two actions
// that revert and repeat the change. Each service makes the steps of its own changes; the history that holds
// them and runs them in the user's order is UndoHistory (UndoHistory.h).
struct UndoStep {
    QString name;
    std::function<void()> undo;
    std::function<void()> redo;
    // A step that copies or moves files waits, like a new transfer, while one runs: undo and redo refuse it
    // with a beep and leave it where it is.
    bool isTransfer = false;
    // Given by the history when the step is registered; a step's copies in the history keep it.
    quint64 id = 0;

    // A step whose actions run on the service that made the change, and do nothing once it has gone: the
    // history outlives the services that fill it.
    template <typename Owner, typename Undo, typename Redo>
    static UndoStep owned(QString name, Owner *owner, Undo undo, Redo redo)
    {
        const QPointer<Owner> self(owner);
        return {std::move(name),
            [self, undo = std::move(undo)] {
                if (self)
                    undo(*self);
            },
            [self, redo = std::move(redo)] {
                if (self)
                    redo(*self);
            }};
    }
};

// A mutable value shared by the undo and redo actions of one step, so that a redo can leave behind where
// an item now lives for the next undo. Held through std::shared_ptr by both actions.
template <typename T> class UndoBox final
{
public:
    explicit UndoBox(T initial)
        : value(std::move(initial))
    {
    }

    T value;
};

template <typename T> std::shared_ptr<UndoBox<T>> makeUndoBox(T initial)
{
    return std::make_shared<UndoBox<T>>(std::move(initial));
}

// A photo with a flag, and the files of its RAW+JPEG group the flag is written to. A flag step records the
// files when it is registered, so that its undo and redo reach the whole group even after another folder
// was opened (the browser then no longer knows the photo's companions). Empty files: the photo and the
// companions the open folder knows for it at the time of writing.
struct PhotoFlag {
    QString photo;
    Flag flag = Flag::none;
    QStringList files;
};

// A photo with a star rating (0 = none). An undo carries what the write changed in the sidecar, so that it
// puts back exactly the text another tool wrote ("3.0", "-1") instead of a rating of equal display.
struct PhotoRating {
    QString photo;
    int rating = 0;
    std::optional<RatingStore::Edit> edit;
};

// One file a copy or move made: where it came from and where it went.
struct FilePair {
    QString source;
    QString destination;
};

} // namespace quorl

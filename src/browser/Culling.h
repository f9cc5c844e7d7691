#pragma once

// Culling: flags as "Pick"/"Reject" tags on every file of a photo's group, star ratings in sidecars, the
// toast, the undo steps, and the filter and auto-advance rules that pick the next current photo.

#include "model/BrowserTypes.h"
#include "model/UndoStep.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quorl
{

class Browser;

class Culling : public QObject
{
    Q_OBJECT
public:
    explicit Culling(Browser &browser, QObject *parent = nullptr);

    // Sets the flag on every file of the photo's group (no photo: the action targets), registers the undo
    // step, shows the toast and applies the filter and auto-advance rules. Never toggles.
    void setFlag(Flag flag, const QString &photo = QString());
    void setFlag(Flag flag, const QStringList &photos);
    // Stores the rating (clamped to 0…5) in the photo's sidecar (no photo: the action targets).
    void setRating(int rating, const QString &photo = QString());
    void setRating(int rating, const QStringList &photos);
    // Filter and auto-advance after one photo's flag or rating changed.
    void didChangeCullingState(const QString &photo);
    // Refilter after several photos changed.
    void didChangeCullingState(const QStringList &photos);

    // Writes flags or ratings to the files and to the model (photos of the open folder only), then
    // refilters; what an undo or redo of a culling step does.
    void applyFlags(const QList<PhotoFlag> &flags);
    void applyRatings(const QList<PhotoRating> &ratings);

private:
    // The one way flags and ratings are stored, for culling and for undo alike: each photo's files or
    // sidecar are written, and the model follows for the photos of the open folder. `changed` holds what
    // the written photos had before (for the undo step).
    struct StoredFlags {
        QList<PhotoFlag> changed;
        bool failed = false; // some file kept another flag
    };

    struct StoredRatings {
        QList<PhotoRating> changed;
        int failed = 0; // photos whose sidecar could not be written
    };

    StoredFlags storeFlags(const QList<PhotoFlag> &flags);
    StoredRatings storeRatings(const QList<PhotoRating> &ratings);
    // A flag step's before list carries each photo's former flag (and its group's files).
    void registerFlagUndo(const QList<PhotoFlag> &before, Flag after);
    void registerRatingUndo(const QList<PhotoRating> &before, int after);

    Browser &m_browser;
};

} // namespace quorl

// Culling: flags as "Pick"/"Reject" tags on every file of a photo's group, star ratings in sidecars,
// the toast, and the filter and auto-advance rules that pick the next current photo.
#include "model/Browser.h"
#include "metadata/RatingStore.h"
#include "platform/FileOps.h"
#include "platform/FileTags.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QTimer>

#include <algorithm>

namespace quorl
{

namespace
{

const QString kPickTag = QStringLiteral("Pick");
const QString kRejectTag = QStringLiteral("Reject");

QString stars(int rating)
{
    return QString(rating, QChar(0x2605));
}

QString ratingLabel(int requested, int stored)
{
    return requested < 1 ? QStringLiteral("No rating") : stars(stored);
}

QString manyPhotos(const QString &label, qsizetype count)
{
    return label + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" photos");
}

// A photo whose name is not valid text is shown but never written to; the toast says why.
QString failureToast(const QString &text, const QStringList &photos)
{
    const bool undecoded = std::any_of(photos.cbegin(), photos.cend(), [](const QString &photo) {
        return FileOps::isUndecodedName(photo);
    });
    return undecoded ? text + QStringLiteral(": the name isn’t valid text") : text;
}

} // namespace

int Browser::revision(const QString &photo) const
{
    return m_revisions.value(photo, 0);
}

bool Browser::isPair(const QString &photo) const
{
    return !m_companions.value(photo).isEmpty();
}

QStringList Browser::files(const QString &photo) const
{
    return QStringList{photo} + m_companions.value(photo);
}

QString Browser::editingFile(const QString &photo) const
{
    const QStringList others = m_companions.value(photo);
    const auto raw = std::find_if(others.cbegin(), others.cend(), [](const QString &file) {
        return PhotoKind::isRaw(file);
    });
    return raw != others.cend() ? *raw : photo;
}

bool Browser::shownByFilter(const QString &photo) const
{
    const int r = rating(photo);
    return matches(m_filter, flag(photo), r) && r >= m_minRating;
}

int Browser::count(Flag value) const
{
    if (value == Flag::none)
        return int(m_allPhotos.size() - m_flags.size());
    return int(std::count(m_flags.cbegin(), m_flags.cend(), value));
}

int Browser::reviewedCount() const
{
    return int(std::count_if(m_allPhotos.cbegin(), m_allPhotos.cend(), [this](const QString &photo) {
        return m_flags.contains(photo) || rating(photo) > 0;
    }));
}

int Browser::count(FlagFilter value) const
{
    switch (value) {
    case FlagFilter::all:
        return int(m_allPhotos.size());
    case FlagFilter::unreviewed:
        return int(m_allPhotos.size()) - reviewedCount();
    case FlagFilter::picks:
        return count(Flag::pick);
    case FlagFilter::unflagged:
        return count(Flag::none);
    case FlagFilter::rejects:
        return count(Flag::reject);
    }
    return 0;
}

int Browser::countWithMinimumRating(int minimum) const
{
    if (minimum < 1)
        return int(m_allPhotos.size());
    return int(std::count_if(m_allPhotos.cbegin(), m_allPhotos.cend(), [this, minimum](const QString &photo) {
        return rating(photo) >= minimum;
    }));
}

void Browser::setFlag(Flag value, const QString &photo)
{
    setFlag(value, photo.isEmpty() ? actionTargets() : QStringList{photo});
}

Browser::StoredFlags Browser::storeFlags(const QList<PhotoFlag> &wanted)
{
    const QSet<QString> open(m_allPhotos.cbegin(), m_allPhotos.cend());
    StoredFlags result;
    QHash<QString, Flag> model = m_flags;
    for (const PhotoFlag &entry : wanted) {
        const PhotoFlag before{
            entry.photo, flag(entry.photo), entry.files.isEmpty() ? files(entry.photo) : entry.files};
        int done = 0;
        for (const QString &file : before.files)
            done += writeFlag(entry.flag, file) ? 1 : 0;
        Flag now = entry.flag;
        if (done < before.files.size()) {
            // What the files say now, not what was asked: a card without extended attributes or a
            // read-only mount must not show a flag that is not stored anywhere.
            result.failed = true;
            now = flagOnDisk(before.files).value_or(before.flag);
        }
        if (done > 0)
            result.changed.append(before);
        // Photos of another folder (an undo after the folder changed) keep only their files' tags.
        if (!open.contains(entry.photo))
            continue;
        if (now == Flag::none)
            model.remove(entry.photo);
        else
            model.insert(entry.photo, now);
    }
    setFlags(model);
    return result;
}

void Browser::setFlag(Flag value, const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    QList<PhotoFlag> wanted;
    for (const QString &photo : photos)
        wanted.append({photo, value, {}});
    const StoredFlags stored = storeFlags(wanted);
    // The undo step covers the photos whose files now carry a change.
    if (!stored.changed.isEmpty())
        registerFlagUndo(stored.changed, value);

    if (stored.failed) {
        Sound::beep();
        showToast(failureToast(QStringLiteral("Couldn’t save flag"), photos), kToastSeconds);
        // No auto-advance past a photo whose flag did not stick; it only leaves the list when what is
        // on disk no longer passes the filter (for one photo, not while the compare view shows it).
        if (photos.size() > 1 || m_mode != ViewMode::compare || isFullScreenOpen())
            didChangeCullingState(photos);
        return;
    }
    if (photos.size() == 1) {
        showToast(flagLabel(value), kToastSeconds);
        didChangeCullingState(photos.first());
    } else {
        showToast(manyPhotos(flagLabel(value), photos.size()), kToastSeconds);
        didChangeCullingState(photos);
    }
}

Browser::StoredRatings Browser::storeRatings(const QList<PhotoRating> &wanted)
{
    const QSet<QString> open(m_allPhotos.cbegin(), m_allPhotos.cend());
    StoredRatings result;
    QHash<QString, int> model = m_ratings;
    for (const PhotoRating &entry : wanted) {
        const int value = std::clamp(entry.rating, 0, 5);
        PhotoRating before{entry.photo, rating(entry.photo), std::nullopt};
        // An undo puts back the sidecar's own text; every other change writes the rating and keeps what
        // the write changed, for its own undo.
        bool written = false;
        if (entry.edit) {
            written = RatingStore::restore(*entry.edit, entry.photo);
        } else {
            before.edit = RatingStore::write(value, entry.photo);
            written = before.edit.has_value();
        }
        if (!written) {
            ++result.failed; // the photo keeps its rating and stays out of the undo step
            continue;
        }
        result.changed.append(before);
        if (!open.contains(entry.photo))
            continue;
        if (value < 1)
            model.remove(entry.photo);
        else
            model.insert(entry.photo, value);
    }
    setRatings(model);
    return result;
}

void Browser::setRating(int value, const QString &photo)
{
    const QStringList targets = photo.isEmpty() ? actionTargets() : QStringList{photo};
    if (targets.size() != 1) {
        setRating(value, targets);
        return;
    }
    const QString target = targets.first();
    const int stored = std::clamp(value, 0, 5);
    const StoredRatings written = storeRatings({{target, stored, std::nullopt}});
    if (written.failed) {
        Sound::beep();
        showToast(failureToast(QStringLiteral("Couldn’t save rating"), targets), kToastSeconds);
        return;
    }
    registerRatingUndo(written.changed, stored);
    showToast(ratingLabel(value, stored), kToastSeconds);
    if (m_sortOrder == PhotoSort::rating && m_mode != ViewMode::compare)
        resort();
    else
        didChangeCullingState(target);
}

void Browser::setRating(int value, const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    const int stored = std::clamp(value, 0, 5);
    QList<PhotoRating> wanted;
    for (const QString &photo : photos)
        wanted.append({photo, stored, std::nullopt});
    const StoredRatings written = storeRatings(wanted);
    if (!written.changed.isEmpty())
        registerRatingUndo(written.changed, stored);
    if (written.failed > 0)
        Sound::beep();
    showToast(manyPhotos(ratingLabel(value, stored), written.changed.size()), kToastSeconds);
    if (m_sortOrder == PhotoSort::rating)
        resort();
    else
        didChangeCullingState(photos);
}

void Browser::didChangeCullingState(const QString &photo)
{
    // The compare view keeps both photos on screen; leaving it refilters.
    if (m_mode == ViewMode::compare && !isFullScreenOpen())
        return;
    const int index = int(m_photos.indexOf(photo));
    if (index < 0)
        return;
    if (shownByFilter(photo)) {
        if (m_autoAdvance && index == m_selection && index < m_photos.size() - 1)
            setSelection(index + 1);
        return;
    }
    QStringList shown = m_photos;
    shown.removeAt(index);
    setPhotos(shown);
    setSelection(std::max(0, std::min(index, int(shown.size()) - 1)));
}

void Browser::didChangeCullingState(const QStringList &photos)
{
    const bool someLeft = std::any_of(photos.cbegin(), photos.cend(), [this](const QString &photo) {
        return !shownByFilter(photo);
    });
    if (someLeft)
        applyFilter(current());
}

bool Browser::writeFlag(Flag value, const QString &file)
{
    // Tags that cannot be read are not rewritten: writing would lose the user's other tags.
    const std::optional<QStringList> tags = FileTags::read(file);
    if (!tags)
        return false;
    QStringList kept;
    for (const QString &tag : *tags) {
        if (tag != kPickTag && tag != kRejectTag)
            kept.append(tag);
    }
    if (value == Flag::pick)
        kept.append(kPickTag);
    else if (value == Flag::reject)
        kept.append(kRejectTag);
    return FileTags::write(file, kept);
}

std::optional<Flag> Browser::flagOnDisk(const QStringList &files)
{
    std::optional<Flag> result;
    for (const QString &file : files) {
        const std::optional<QStringList> tags = FileTags::read(file);
        if (!tags)
            continue;
        if (tags->contains(kRejectTag))
            return Flag::reject;
        if (tags->contains(kPickTag))
            result = Flag::pick;
        else if (!result)
            result = Flag::none;
    }
    return result;
}

} // namespace quorl

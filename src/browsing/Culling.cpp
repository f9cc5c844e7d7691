#include "browsing/Culling.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FlagTags.h"
#include "metadata/RatingStore.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <optional>

namespace quorl
{

namespace
{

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

// The label of a single item, or the label with the item count for any other number.
QString stepName(const QString &label, qsizetype count)
{
    if (count == 1)
        return label;
    return label + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" Photos");
}

} // namespace

Culling::Culling(Browser &browser, const Lanes &lanes, Sound &sound, QObject *parent)
    : QObject(parent)
    , m_browser(browser)
    , m_lanes(lanes)
    , m_sound(sound)
{
}

void Culling::setFlag(Flag value, const QString &photo)
{
    setFlag(value, photo.isEmpty() ? m_browser.actionTargets() : QStringList{photo});
}

void Culling::storeFlags(const QList<PhotoFlag> &wanted, FlagsDone done)
{
    const QSet<QString> open(m_browser.allPhotos().cbegin(), m_browser.allPhotos().cend());
    // Each photo as it was, with its group's files, is what the undo step puts back. Both are read on the lane
    // from the flags and the grouping as they are now, so that a select-all costs the window no list per photo.
    const QHash<QString, Flag> shownBefore = m_browser.flags();
    QHash<QString, Flag> model = shownBefore;
    model.reserve(model.size() + wanted.size());
    for (const PhotoFlag &entry : wanted) {
        // Photos of another folder (an undo after the folder changed) keep only their files' tags.
        if (!open.contains(entry.photo))
            continue;
        if (entry.flag == Flag::none)
            model.remove(entry.photo);
        else
            model.insert(entry.photo, entry.flag);
    }
    m_browser.setFlags(model);
    const quint64 batch = ++m_lastFlagBatch;
    m_flagsInFlight.append({batch, wanted});

    // One tag write per file: a thousand photos, or a network share, would hold the window. They run on the
    // photo files' lane, after the ratings and turns asked before them and before the moves asked after.
    m_lanes.run(
        Lane::photoFiles,
        this,
        [wanted, shownBefore, companions = m_browser.companions()] {
            FlagsWritten written;
            QList<PhotoFlag> &before = written.before;
            before.reserve(wanted.size());
            written.results.reserve(wanted.size());
            for (qsizetype i = 0; i < wanted.size(); ++i) {
                before.append({wanted[i].photo, shownBefore.value(wanted[i].photo, Flag::none), wanted[i].files});
                PhotoFlag &was = before.last();
                if (was.files.isEmpty())
                    was.files = QStringList{was.photo} + companions.value(was.photo);
                FlagResult result;
                for (const QString &file : std::as_const(was.files))
                    result.written += FlagTags::write(wanted[i].flag, file) ? 1 : 0;
                result.now = wanted[i].flag;
                if (result.written < was.files.size()) {
                    // What the files say now, not what was asked: a card without extended attributes or a
                    // read-only mount must not show a flag that is not stored anywhere.
                    result.failed = true;
                    result.now = FlagTags::onDisk(was.files).value_or(was.flag);
                }
                written.results.append(result);
            }
            return written;
        },
        [batch, done = std::move(done)](Culling &self, const FlagsWritten &written) {
            const QList<PhotoFlag> &before = written.before;
            const QList<FlagResult> &results = written.results;
            // A photo also in a batch asked later shows that batch's flag already, and that batch settles it.
            // The lane answers in the order asked, so those are the batches still in flight.
            self.m_flagsInFlight.removeIf([batch](const FlagBatch &other) {
                return other.id == batch;
            });
            QSet<QString> later;
            for (const FlagBatch &other : std::as_const(self.m_flagsInFlight)) {
                for (const PhotoFlag &entry : other.flags)
                    later.insert(entry.photo);
            }
            Browser &browser = self.m_browser;
            QHash<QString, Flag> model = browser.flags();
            // Built only once a photo's files disagree with what it shows: mostly never.
            std::optional<QSet<QString>> shown;
            StoredFlags stored;
            bool allWritten = true;
            bool moved = false;
            for (qsizetype i = 0; i < results.size(); ++i) {
                const QString &photo = before[i].photo;
                allWritten = allWritten && results[i].written > 0;
                if (results[i].failed) {
                    stored.failed = true;
                    stored.failedPhotos.append(photo);
                }
                // What the files hold now, also when a reload read them before the write landed.
                if (model.value(photo, Flag::none) == results[i].now || later.contains(photo))
                    continue;
                if (!shown)
                    shown.emplace(browser.allPhotos().cbegin(), browser.allPhotos().cend());
                if (!shown->contains(photo))
                    continue;
                if (results[i].now == Flag::none)
                    model.remove(photo);
                else
                    model.insert(photo, results[i].now);
                moved = true;
            }
            if (allWritten) {
                stored.changed = before;
            } else {
                for (qsizetype i = 0; i < results.size(); ++i) {
                    if (results[i].written > 0)
                        stored.changed.append(before[i]);
                }
            }
            if (moved)
                browser.setFlags(model);
            if (done)
                done(stored, moved);
        });
}

void Culling::setFlag(Flag value, const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    QList<PhotoFlag> wanted;
    wanted.reserve(photos.size());
    for (const QString &photo : photos)
        wanted.append({photo, value, {}});
    // The window shows the flag now and moves on; the files answer later. The undo step's place is taken
    // now, so that an undo pressed before they answer takes back this flag.
    const UndoTicket place = m_browser.undoHistory().expect();
    // The photo auto-advance shows once the flag is given; known below, heard back from later.
    const auto shownAfter = std::make_shared<QString>();
    // done runs only while this lives.
    storeFlags(wanted, [this, photos, value, place, shownAfter](const StoredFlags &stored, bool moved) {
        Browser &browser = m_browser;
        if (stored.failed) {
            m_sound.beep();
            browser.toasts().show(
                failureToast(QStringLiteral("Couldn’t save flag"), stored.failedPhotos), Toasts::kSeconds);
            // A photo whose flag did not stick leaves the list only when what is on disk no longer passes the
            // filter (for one photo, not while the compare view shows it), and no auto-advance goes past it:
            // the user who has not moved since is taken back to it.
            const bool comparing = browser.mode() == ViewMode::compare && !browser.isFullScreenOpen();
            if (moved && (photos.size() > 1 || !comparing))
                browser.applyFilter(browser.current());
            const int index = int(browser.photos().indexOf(photos.first()));
            if (photos.size() == 1 && index >= 0 && browser.current() == *shownAfter && *shownAfter != photos.first())
                browser.setSelection(index);
        } else if (moved) {
            browser.applyFilter(browser.current());
        }
        // Last: an undo that waited for these writes reports after them. The step covers the photos whose
        // files now carry a change.
        place.settle(
            stored.changed.isEmpty() ? std::nullopt : std::optional<UndoStep>(flagStep(stored.changed, value)));
    });

    if (photos.size() == 1) {
        m_browser.toasts().show(flagLabel(value), Toasts::kSeconds);
        didChangeCullingState(photos.first());
        *shownAfter = m_browser.current();
    } else {
        m_browser.toasts().show(manyPhotos(flagLabel(value), photos.size()), Toasts::kSeconds);
        didChangeCullingState(photos);
    }
}

void Culling::storeRatings(const QList<PhotoRating> &wanted, RatingsDone done)
{
    const QSet<QString> open(m_browser.allPhotos().cbegin(), m_browser.allPhotos().cend());
    QHash<QString, int> model = m_browser.ratings();
    QList<SidecarWriter::RatingWrite> writes;
    writes.reserve(wanted.size());
    for (const PhotoRating &entry : wanted) {
        const int value = std::clamp(entry.rating, 0, 5);
        // An undo puts back the sidecar's own text; every other change writes the rating.
        writes.append({entry.photo, value, entry.edit});
        ++m_ratingsInFlight[entry.photo];
        // Photos of another folder (an undo after the folder changed) keep only their sidecars.
        if (!open.contains(entry.photo))
            continue;
        if (value < 1)
            model.remove(entry.photo);
        else
            model.insert(entry.photo, value);
    }
    m_browser.setRatings(model);

    m_lanes.run(
        Lane::photoFiles,
        this,
        [writes] {
            return SidecarWriter::runRatings(writes);
        },
        [writes, done](Culling &self, const QList<SidecarWriter::RatingResult> &results) {
            Browser &browser = self.m_browser;
            const QSet<QString> shown(browser.allPhotos().cbegin(), browser.allPhotos().cend());
            QHash<QString, int> model = browser.ratings();
            QStringList failed;
            bool moved = false;
            for (qsizetype i = 0; i < results.size(); ++i) {
                const SidecarWriter::RatingResult &result = results[i];
                if (!result.written)
                    failed.append(result.photo);
                const auto inFlight = self.m_ratingsInFlight.find(result.photo);
                if (inFlight != self.m_ratingsInFlight.end() && --inFlight.value() > 0)
                    continue; // a later rating of the photo is on its way and shows already; it settles the photo
                if (inFlight != self.m_ratingsInFlight.end())
                    self.m_ratingsInFlight.erase(inFlight);
                if (!shown.contains(result.photo))
                    continue;
                // What the sidecar holds now, also when a reload read it before the write landed.
                const int now = result.written ? writes[i].rating : result.onDisk;
                if (model.value(result.photo, 0) == now)
                    continue;
                if (now < 1)
                    model.remove(result.photo);
                else
                    model.insert(result.photo, now);
                moved = true;
            }
            if (moved) {
                browser.setRatings(model);
                browser.applyFilter(browser.current());
            }
            if (done)
                done(results, failed);
        });
}

void Culling::setRating(int value, const QString &photo)
{
    const QStringList targets = photo.isEmpty() ? m_browser.actionTargets() : QStringList{photo};
    if (targets.size() != 1) {
        setRating(value, targets);
        return;
    }
    rate(value, targets, false);
}

void Culling::setRating(int value, const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    rate(value, photos, true);
}

void Culling::rate(int value, const QStringList &photos, bool listForm)
{
    const int stored = std::clamp(value, 0, 5);
    QList<PhotoRating> before;
    QList<PhotoRating> wanted;
    for (const QString &photo : photos) {
        before.append({photo, m_browser.rating(photo), std::nullopt});
        wanted.append({photo, stored, std::nullopt});
    }
    // The window shows the rating now and moves on; the disk answers later. The undo step's place is
    // taken now, so that an undo pressed before the disk answers takes back this rating.
    const UndoTicket place = m_browser.undoHistory().expect();
    // The photo auto-advance shows once the rating is given; known below, heard back from later.
    const auto shownAfter = std::make_shared<QString>();
    // done runs only while this lives.
    storeRatings(wanted,
        [this, before, photos, stored, place, listForm, shownAfter](
            const QList<SidecarWriter::RatingResult> &results, const QStringList &failed) {
            QList<PhotoRating> changed;
            for (qsizetype i = 0; i < results.size() && i < before.size(); ++i) {
                if (results[i].written)
                    changed.append({before[i].photo, before[i].rating, results[i].edit});
            }
            if (!failed.isEmpty()) {
                m_sound.beep();
                m_browser.toasts().show(failureToast(QStringLiteral("Couldn’t save rating"), failed), Toasts::kSeconds);
                // Auto-advance went on from the one photo whose rating did not stick: the user who has not
                // moved since is taken back to it.
                Browser &browser = m_browser;
                const int index = int(browser.photos().indexOf(photos.first()));
                if (!listForm && index >= 0 && browser.current() == *shownAfter && *shownAfter != photos.first())
                    browser.setSelection(index);
            }
            // Last: an undo that waited for these writes reports after them.
            place.settle(changed.isEmpty() ? std::nullopt : std::optional<UndoStep>(ratingStep(changed, stored)));
        });

    if (!listForm) {
        m_browser.toasts().show(ratingLabel(value, stored), Toasts::kSeconds);
        if (m_browser.sortOrder() == PhotoSort::rating && m_browser.mode() != ViewMode::compare)
            m_browser.resort();
        else
            didChangeCullingState(photos.first());
        *shownAfter = m_browser.current();
        return;
    }
    m_browser.toasts().show(manyPhotos(ratingLabel(value, stored), photos.size()), Toasts::kSeconds);
    if (m_browser.sortOrder() == PhotoSort::rating)
        m_browser.resort();
    else
        didChangeCullingState(photos);
}

void Culling::didChangeCullingState(const QString &photo)
{
    // The compare view keeps both photos on screen; leaving it refilters.
    if (m_browser.mode() == ViewMode::compare && !m_browser.isFullScreenOpen())
        return;
    const int index = int(m_browser.photos().indexOf(photo));
    if (index < 0)
        return;
    if (m_browser.shownByFilter(photo)) {
        if (m_browser.autoAdvance() && index == m_browser.selection() && index < m_browser.photos().size() - 1)
            m_browser.setSelection(index + 1);
        return;
    }
    QStringList shown = m_browser.photos();
    shown.removeAt(index);
    m_browser.setPhotos(shown);
    m_browser.setSelection(std::max(0, std::min(index, int(shown.size()) - 1)));
}

void Culling::didChangeCullingState(const QStringList &photos)
{
    const bool someLeft = std::any_of(photos.cbegin(), photos.cend(), [this](const QString &photo) {
        return !m_browser.shownByFilter(photo);
    });
    if (someLeft)
        m_browser.applyFilter(m_browser.current());
}

UndoStep Culling::flagStep(const QList<PhotoFlag> &before, Flag after)
{
    QList<PhotoFlag> repeated = before;
    for (PhotoFlag &entry : repeated)
        entry.flag = after;
    const QPointer<Culling> self(this);
    return {
        stepName(flagLabel(after), before.size()),
        [self, before] {
            if (self)
                self->applyFlags(before);
        },
        [self, repeated] {
            if (self)
                self->applyFlags(repeated);
        },
    };
}

UndoStep Culling::ratingStep(const QList<PhotoRating> &before, int after)
{
    QList<PhotoRating> repeated = before;
    for (PhotoRating &entry : repeated) {
        entry.rating = after;
        entry.edit.reset();
    }
    const QPointer<Culling> self(this);
    return {
        stepName(after == 0 ? QStringLiteral("Clear Rating") : QStringLiteral("Rating"), before.size()),
        [self, before] {
            if (self)
                self->applyRatings(before);
        },
        [self, repeated] {
            if (self)
                self->applyRatings(repeated);
        },
    };
}

void Culling::applyFlags(const QList<PhotoFlag> &flags)
{
    storeFlags(flags, [this](const StoredFlags &stored, bool moved) {
        if (moved)
            m_browser.applyFilter(m_browser.current());
        if (!stored.failed)
            return;
        m_sound.beep();
        m_browser.toasts().show(QStringLiteral("Couldn’t save flag"), Toasts::kSeconds);
    });
    m_browser.applyFilter(flags.size() == 1 ? flags.first().photo : m_browser.current());
}

void Culling::applyRatings(const QList<PhotoRating> &ratings)
{
    storeRatings(ratings, [this](const QList<SidecarWriter::RatingResult> &, const QStringList &failed) {
        if (failed.isEmpty())
            return;
        m_sound.beep();
        m_browser.toasts().show(QStringLiteral("Couldn’t save rating"), Toasts::kSeconds);
    });
    m_browser.applyFilter(ratings.size() == 1 ? ratings.first().photo : m_browser.current());
}

} // namespace quorl

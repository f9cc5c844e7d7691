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
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <limits>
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

// The first share of a change: more photos around the current one than any screen holds. Each later turn of
// the event loop takes a larger share, a few milliseconds' work, so that the views hear of few of them.
constexpr qsizetype kFirstShare = 4096;
constexpr qsizetype kShownBeforeCurrent = 1024;
constexpr qsizetype kLaterShare = 16384;

// Where a change starts showing: a little before the current photo, so that the first share holds what is on
// screen; the photos before that come last.
template <typename Entries> qsizetype firstShown(const Entries &entries, const QString &current)
{
    if (entries.size() <= kFirstShare || current.isEmpty())
        return 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].photo == current)
            return std::max<qsizetype>(0, i - kShownBeforeCurrent);
    }
    return 0;
}

// Whether the photo passes the filter and the minimum rating with this flag and rating.
bool passes(FlagFilter filter, int minRating, Flag flag, int rating)
{
    return rating >= minRating && matches(filter, flag, rating);
}

// A change being shown: what was asked, each photo's value before it (as it is shown), and how far it got.
template <typename Entry, typename Value> struct Showing {
    QList<Entry> wanted;
    QList<Value> before;
    qsizetype start = 0;
    qsizetype next = 0;
    bool filterMoved = false;
};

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

bool Culling::isOpen(const QString &photo) const
{
    const QString &folder = m_browser.folder();
    if (folder.isEmpty() || photo.size() <= folder.size() || !photo.startsWith(folder))
        return false;
    const qsizetype name = folder.endsWith(QLatin1Char('/')) ? folder.size() : folder.size() + 1;
    if (name == folder.size() + 1 && photo.at(folder.size()) != QLatin1Char('/'))
        return false;
    return name < photo.size() && photo.indexOf(QLatin1Char('/'), name) < 0;
}

void Culling::show(Share share)
{
    finishShowing();
    // The first share now: what the user looks at changes with the key.
    if (share(kFirstShare))
        return;
    m_showing.append(std::move(share));
    if (!m_nextTurnAsked) {
        m_nextTurnAsked = true;
        QTimer::singleShot(0, this, &Culling::showNextShare);
    }
}

void Culling::showNextShare()
{
    m_nextTurnAsked = false;
    if (m_showing.isEmpty())
        return;
    if (m_showing.first()(kLaterShare))
        m_showing.removeFirst();
    if (!m_showing.isEmpty()) {
        m_nextTurnAsked = true;
        QTimer::singleShot(0, this, &Culling::showNextShare);
    }
}

void Culling::finishShowing()
{
    while (!m_showing.isEmpty()) {
        // Taken off first: what the last share hands on to may show a change of its own.
        const Share share = m_showing.takeFirst();
        share(std::numeric_limits<qsizetype>::max());
    }
}

void Culling::storeFlags(const QList<PhotoFlag> &wanted, Shown shown, FlagsDone done)
{
    finishShowing();
    using FlagsShowing = Showing<PhotoFlag, Flag>;
    const auto showing = std::make_shared<FlagsShowing>();
    showing->wanted = wanted;
    showing->before = QList<Flag>(wanted.size(), Flag::none);
    showing->start = firstShown(wanted, m_browser.current());
    const quint64 batch = ++m_lastBatch;
    m_flagsInFlight.append({batch, wanted});

    // One tag write per file: a thousand photos, or a network share, would hold the window. They run on the
    // photo files' lane, after the ratings and turns asked before them and before the moves asked after.
    m_lanes.run(
        Lane::photoFiles,
        this,
        [wanted, companions = m_browser.companions()] {
            FlagsWritten written;
            written.files.reserve(wanted.size());
            written.results.reserve(wanted.size());
            for (const PhotoFlag &entry : wanted) {
                written.files.append(
                    entry.files.isEmpty() ? QStringList{entry.photo} + companions.value(entry.photo) : entry.files);
                const QStringList &files = written.files.last();
                FlagResult result;
                for (const QString &file : files)
                    result.written += FlagTags::write(entry.flag, file) ? 1 : 0;
                result.now = entry.flag;
                if (result.written < files.size()) {
                    // What the files say now, not what was asked: a card without extended attributes or a
                    // read-only mount must not show a flag that is not stored anywhere.
                    result.failed = true;
                    result.now = FlagTags::onDisk(files);
                }
                written.results.append(result);
            }
            return written;
        },
        [batch, showing, done = std::move(done)](Culling &self, FlagsWritten written) {
            self.finishShowing();
            const QList<PhotoFlag> &wanted = showing->wanted;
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
            // Mostly none: only photos whose files disagree with what they show.
            QList<PhotoFlag> corrections;
            StoredFlags stored;
            bool allWritten = true;
            for (qsizetype i = 0; i < results.size(); ++i) {
                const QString &photo = wanted[i].photo;
                allWritten = allWritten && results[i].written > 0;
                if (results[i].failed) {
                    stored.failed = true;
                    stored.failedPhotos.append(photo);
                }
                // What the files hold now, also when a reload read them before the write landed; a photo
                // none of whose files can be read keeps what it showed.
                const Flag now = results[i].now.value_or(showing->before[i]);
                if (browser.flag(photo) == now || later.contains(photo) || !self.isOpen(photo))
                    continue;
                corrections.append({photo, now, {}});
            }
            if (!corrections.isEmpty()) {
                browser.editFlags([&corrections](QHash<QString, Flag> &flags) {
                    for (const PhotoFlag &entry : std::as_const(corrections)) {
                        if (entry.flag == Flag::none)
                            flags.remove(entry.photo);
                        else
                            flags.insert(entry.photo, entry.flag);
                    }
                    return true;
                });
            }
            // Each photo as it was, with its group's files, is what the undo step puts back.
            for (qsizetype i = 0; i < results.size(); ++i) {
                if (allWritten || results[i].written > 0)
                    stored.changed.append({wanted[i].photo, showing->before[i], std::move(written.files[i])});
            }
            if (done)
                done(stored, !corrections.isEmpty());
        });

    show([this, showing, shown = std::move(shown)](qsizetype most) {
        const qsizetype count = showing->wanted.size();
        const qsizetype end = showing->next + std::min(most, count - showing->next);
        const FlagFilter filter = m_browser.filter();
        const int minRating = m_browser.minRating();
        const bool filtering = filter != FlagFilter::all || minRating > 0;
        m_browser.editFlags([&](QHash<QString, Flag> &flags) {
            bool changed = false;
            while (showing->next < end) {
                const qsizetype i = (showing->start + showing->next++) % count;
                const PhotoFlag &entry = showing->wanted[i];
                // Photos of another folder (an undo after the folder changed) keep only their files' tags.
                if (!isOpen(entry.photo))
                    continue;
                const auto found = flags.find(entry.photo);
                const Flag was = found == flags.end() ? Flag::none : found.value();
                showing->before[i] = was;
                if (was == entry.flag)
                    continue;
                if (entry.flag == Flag::none)
                    flags.erase(found);
                else if (found == flags.end())
                    flags.insert(entry.photo, entry.flag);
                else
                    found.value() = entry.flag;
                changed = true;
                if (filtering) {
                    const int rating = m_browser.rating(entry.photo);
                    if (passes(filter, minRating, was, rating) != passes(filter, minRating, entry.flag, rating))
                        showing->filterMoved = true;
                }
            }
            return changed;
        });
        if (showing->next < count)
            return false;
        if (shown)
            shown(showing->filterMoved);
        return true;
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
    const bool one = photos.size() == 1;
    // shown and done run only while this lives; one photo is shown before storeFlags returns.
    storeFlags(
        wanted,
        [this, one](bool filterMoved) {
            if (!one && filterMoved)
                m_browser.applyFilter(m_browser.current());
        },
        [this, photos, value, place, shownAfter](const StoredFlags &stored, bool moved) {
            Browser &browser = m_browser;
            if (stored.failed) {
                m_sound.beep();
                browser.toasts().show(
                    failureToast(QStringLiteral("Couldn’t save flag"), stored.failedPhotos), Toasts::kSeconds);
                // A photo whose flag did not stick leaves the list only when what is on disk no longer passes
                // the filter (for one photo, not while the compare view shows it), and no auto-advance goes
                // past it: the user who has not moved since is taken back to it.
                const bool comparing = browser.mode() == ViewMode::compare && !browser.isFullScreenOpen();
                if (moved && (photos.size() > 1 || !comparing))
                    browser.applyFilter(browser.current());
                const int index = int(browser.photos().indexOf(photos.first()));
                if (photos.size() == 1 && index >= 0 && browser.current() == *shownAfter
                    && *shownAfter != photos.first())
                    browser.setSelection(index);
            } else if (moved) {
                browser.applyFilter(browser.current());
            }
            // Last: an undo that waited for these writes reports after them. The step covers the photos whose
            // files now carry a change.
            place.settle(
                stored.changed.isEmpty() ? std::nullopt : std::optional<UndoStep>(flagStep(stored.changed, value)));
        });

    if (one) {
        m_browser.toasts().show(flagLabel(value), Toasts::kSeconds);
        didChangeCullingState(photos.first());
        *shownAfter = m_browser.current();
    } else {
        m_browser.toasts().show(manyPhotos(flagLabel(value), photos.size()), Toasts::kSeconds);
    }
}

void Culling::storeRatings(const QList<PhotoRating> &wanted, Shown shown, RatingsDone done)
{
    finishShowing();
    using RatingsShowing = Showing<PhotoRating, int>;
    const auto showing = std::make_shared<RatingsShowing>();
    showing->wanted = wanted;
    showing->before = QList<int>(wanted.size(), 0);
    showing->start = firstShown(wanted, m_browser.current());
    const quint64 batch = ++m_lastBatch;
    m_ratingsInFlight.append({batch, wanted});

    m_lanes.run(
        Lane::photoFiles,
        this,
        [wanted] {
            QList<SidecarWriter::RatingWrite> writes;
            writes.reserve(wanted.size());
            // An undo puts back the sidecar's own text; every other change writes the rating.
            for (const PhotoRating &entry : wanted)
                writes.append({entry.photo, std::clamp(entry.rating, 0, 5), entry.edit});
            return SidecarWriter::runRatings(writes);
        },
        [batch, showing, done = std::move(done)](Culling &self, const QList<SidecarWriter::RatingResult> &results) {
            self.finishShowing();
            const QList<PhotoRating> &wanted = showing->wanted;
            // A photo also in a batch asked later shows that batch's rating already, and that batch settles it.
            self.m_ratingsInFlight.removeIf([batch](const RatingBatch &other) {
                return other.id == batch;
            });
            QSet<QString> later;
            for (const RatingBatch &other : std::as_const(self.m_ratingsInFlight)) {
                for (const PhotoRating &entry : other.ratings)
                    later.insert(entry.photo);
            }
            Browser &browser = self.m_browser;
            QList<PhotoRating> corrections;
            QStringList failed;
            for (qsizetype i = 0; i < results.size(); ++i) {
                const SidecarWriter::RatingResult &result = results[i];
                if (!result.written)
                    failed.append(result.photo);
                // What the sidecar holds now, also when a reload read it before the write landed.
                const int now = result.written ? std::clamp(wanted[i].rating, 0, 5) : result.onDisk;
                if (browser.rating(result.photo) == now || later.contains(result.photo) || !self.isOpen(result.photo))
                    continue;
                corrections.append({result.photo, now, std::nullopt});
            }
            if (!corrections.isEmpty()) {
                browser.editRatings([&corrections](QHash<QString, int> &ratings) {
                    for (const PhotoRating &entry : std::as_const(corrections)) {
                        if (entry.rating < 1)
                            ratings.remove(entry.photo);
                        else
                            ratings.insert(entry.photo, entry.rating);
                    }
                    return true;
                });
                browser.applyFilter(browser.current());
            }
            if (done)
                done(showing->before, results, failed);
        });

    show([this, showing, shown = std::move(shown)](qsizetype most) {
        const qsizetype count = showing->wanted.size();
        const qsizetype end = showing->next + std::min(most, count - showing->next);
        const FlagFilter filter = m_browser.filter();
        const int minRating = m_browser.minRating();
        const bool filtering = filter != FlagFilter::all || minRating > 0;
        m_browser.editRatings([&](QHash<QString, int> &ratings) {
            bool changed = false;
            while (showing->next < end) {
                const qsizetype i = (showing->start + showing->next++) % count;
                const PhotoRating &entry = showing->wanted[i];
                // Photos of another folder (an undo after the folder changed) keep only their sidecars.
                if (!isOpen(entry.photo))
                    continue;
                const int value = std::clamp(entry.rating, 0, 5);
                const auto found = ratings.find(entry.photo);
                const int was = found == ratings.end() ? 0 : found.value();
                showing->before[i] = was;
                if (was == value)
                    continue;
                if (value < 1)
                    ratings.erase(found);
                else if (found == ratings.end())
                    ratings.insert(entry.photo, value);
                else
                    found.value() = value;
                changed = true;
                if (filtering) {
                    const Flag flag = m_browser.flag(entry.photo);
                    if (passes(filter, minRating, flag, was) != passes(filter, minRating, flag, value))
                        showing->filterMoved = true;
                }
            }
            return changed;
        });
        if (showing->next < count)
            return false;
        if (shown)
            shown(showing->filterMoved);
        return true;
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
    QList<PhotoRating> wanted;
    wanted.reserve(photos.size());
    for (const QString &photo : photos)
        wanted.append({photo, stored, std::nullopt});
    // The window shows the rating now and moves on; the disk answers later. The undo step's place is
    // taken now, so that an undo pressed before the disk answers takes back this rating.
    const UndoTicket place = m_browser.undoHistory().expect();
    // The photo auto-advance shows once the rating is given; known below, heard back from later.
    const auto shownAfter = std::make_shared<QString>();
    // shown and done run only while this lives; one photo is shown before storeRatings returns.
    storeRatings(
        wanted,
        [this, listForm](bool filterMoved) {
            if (!listForm)
                return;
            if (m_browser.sortOrder() == PhotoSort::rating)
                m_browser.resort();
            else if (filterMoved)
                m_browser.applyFilter(m_browser.current());
        },
        [this, photos, stored, place, listForm, shownAfter](
            const QList<int> &before, const QList<SidecarWriter::RatingResult> &results, const QStringList &failed) {
            QList<PhotoRating> changed;
            for (qsizetype i = 0; i < results.size() && i < before.size(); ++i) {
                if (results[i].written)
                    changed.append({results[i].photo, before[i], results[i].edit});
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
    const QString one = flags.size() == 1 ? flags.first().photo : QString();
    storeFlags(
        flags,
        [this, one](bool filterMoved) {
            // Undoing one photo's flag goes back to that photo.
            if (!one.isEmpty())
                m_browser.applyFilter(one);
            else if (filterMoved)
                m_browser.applyFilter(m_browser.current());
        },
        [this](const StoredFlags &stored, bool moved) {
            if (moved)
                m_browser.applyFilter(m_browser.current());
            if (!stored.failed)
                return;
            m_sound.beep();
            m_browser.toasts().show(QStringLiteral("Couldn’t save flag"), Toasts::kSeconds);
        });
}

void Culling::applyRatings(const QList<PhotoRating> &ratings)
{
    const QString one = ratings.size() == 1 ? ratings.first().photo : QString();
    storeRatings(
        ratings,
        [this, one](bool filterMoved) {
            if (!one.isEmpty())
                m_browser.applyFilter(one);
            else if (filterMoved)
                m_browser.applyFilter(m_browser.current());
        },
        [this](const QList<int> &, const QList<SidecarWriter::RatingResult> &, const QStringList &failed) {
            if (failed.isEmpty())
                return;
            m_sound.beep();
            m_browser.toasts().show(QStringLiteral("Couldn’t save rating"), Toasts::kSeconds);
        });
}

} // namespace quorl

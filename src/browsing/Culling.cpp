#include "browsing/Culling.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FlagTags.h"
#include "metadata/RatingStore.h"
#include "platform/Dispatch.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QSet>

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

// The label of a single item, or the label with the item count for any other number.
QString stepName(const QString &label, qsizetype count)
{
    if (count == 1)
        return label;
    return label + QStringLiteral(" · ") + QString::number(count) + QStringLiteral(" Photos");
}

// The first share of a change: more photos around the current one than any screen holds. Each later turn of
// the event loop takes what a few milliseconds allow, looking at the clock every so many photos.
constexpr qsizetype kFirstShare = 4096;
constexpr qsizetype kShownBeforeCurrent = 1024;
constexpr int kShareMs = 6;
constexpr qsizetype kPhotosPerLook = 256;

// Where a share stops: after most photos, or at the first look at the clock past the deadline.
qsizetype shareEnd(qsizetype next, qsizetype count, qsizetype most)
{
    return next + std::min(most, count - next);
}

bool timeIsUp(qsizetype taken, const QDeadlineTimer &until)
{
    return taken % kPhotosPerLook == 0 && until.hasExpired();
}

// Where a change starts showing: a little before the current photo, so that the first share holds what is on
// screen; the photos before that come last.
template <typename Change> qsizetype firstShown(const Change &asked, const QString &current)
{
    if (asked.size() <= kFirstShare || current.isEmpty())
        return 0;
    for (qsizetype i = 0; i < asked.size(); ++i) {
        if (asked.photo(i) == current)
            return std::max<qsizetype>(0, i - kShownBeforeCurrent);
    }
    return 0;
}

// Whether the photo passes the filter and the minimum rating with this flag and rating.
bool passes(FlagFilter filter, int minRating, Flag flag, int rating)
{
    return rating >= minRating && matches(filter, flag, rating);
}

// A change being shown: what was asked, each photo's value before it (as it was shown), and how far it got.
template <typename Change, typename Value> struct Showing {
    Change asked;
    QList<Value> before;
    qsizetype start = 0;
    qsizetype next = 0;
    bool filterMoved = false;
};

// What the disk said back being taken in: how far it got, and what it found so far.
template <typename Stored, typename Entry> struct Settling {
    Stored stored;
    QList<Entry> corrections; // photos whose files hold something else than they show; mostly none
    QSet<QString> later; // photos of batches asked later, which settle them
    qsizetype next = 0;
};

// One turn's share of a change shown in the browser's table of flags or ratings: each photo of the open folder
// takes its new value (the empty one removes it), keeps the one it had for the undo, and marks whether the
// filter's answer for it moved. True when the table changed.
template <typename Change, typename Value, typename ValueOf, typename IsOpen, typename Passes>
bool showShare(Showing<Change, Value> &showing,
    QHash<QString, Value> &table,
    qsizetype end,
    const QDeadlineTimer &until,
    const ValueOf &valueOf,
    const IsOpen &isOpen,
    const Passes &passes)
{
    const Change &asked = showing.asked;
    const qsizetype count = asked.size();
    bool changed = false;
    for (qsizetype taken = 0; showing.next < end && !timeIsUp(taken, until); ++taken) {
        const qsizetype i = (showing.start + showing.next++) % count;
        const QString &photo = asked.photo(i);
        // Photos of another folder (an undo after the folder changed) keep only what their files hold.
        if (!isOpen(photo))
            continue;
        const Value value = valueOf(asked, i);
        const auto found = table.find(photo);
        const Value was = found == table.end() ? Value{} : found.value();
        showing.before[i] = was;
        if (was == value)
            continue;
        if (value == Value{})
            table.erase(found);
        else if (found == table.end())
            table.insert(photo, value);
        else
            found.value() = value;
        changed = true;
        if (passes && passes(photo, was) != passes(photo, value))
            showing.filterMoved = true;
    }
    return changed;
}

template <typename Batches> QSet<QString> photosOf(const Batches &batches)
{
    QSet<QString> photos;
    for (const auto &batch : batches) {
        for (qsizetype i = 0; i < batch.asked.size(); ++i)
            photos.insert(batch.asked.photo(i));
    }
    return photos;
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

void Culling::show(Share share, bool screenful)
{
    finishShowing();
    // The first share now: what the user looks at changes with the key.
    const bool all = screenful ? share(kFirstShare, QDeadlineTimer(QDeadlineTimer::Forever))
                               : share(std::numeric_limits<qsizetype>::max(), QDeadlineTimer(kShareMs));
    if (all)
        return;
    m_showing.append(std::move(share));
    askNextShare();
}

void Culling::askNextShare()
{
    if (m_nextShareAsked)
        return;
    m_nextShareAsked = true;
    // Owed like the disk's answers: the wait at quit takes the rest too.
    Dispatch::later([self = QPointer<Culling>(this)] {
        if (self)
            self->showNextShare();
    });
}

void Culling::showNextShare()
{
    m_nextShareAsked = false;
    if (m_showing.isEmpty())
        return;
    if (m_showing.first()(std::numeric_limits<qsizetype>::max(), QDeadlineTimer(kShareMs)))
        m_showing.removeFirst();
    if (!m_showing.isEmpty())
        askNextShare();
}

void Culling::finishShowing()
{
    while (!m_showing.isEmpty()) {
        // Taken off first: what the last share hands on to may show a change of its own.
        const Share share = m_showing.takeFirst();
        share(std::numeric_limits<qsizetype>::max(), QDeadlineTimer(QDeadlineTimer::Forever));
    }
}

void Culling::storeFlags(const AskedFlags &asked, Shown shown, FlagsDone done)
{
    finishShowing();
    const auto flagOf = [](const AskedFlags &change, qsizetype i) {
        return change.entries.isEmpty() ? change.value : change.entries.at(i).flag;
    };
    const auto showing = std::make_shared<Showing<AskedFlags, Flag>>();
    showing->asked = asked;
    showing->before = QList<Flag>(asked.size(), Flag::none);
    showing->start = firstShown(asked, m_browser.current());
    const quint64 batch = ++m_lastBatch;
    m_flagsInFlight.append({batch, asked});

    // One tag write per file: a thousand photos, or a network share, would hold the window. They run on the
    // photo files' lane, after the ratings and turns asked before them and before the moves asked after.
    m_lanes.run(
        Lane::photoFiles,
        this,
        [asked, flagOf, companions = m_browser.companions()] {
            FlagsWritten written;
            written.files.reserve(asked.size());
            written.results.reserve(asked.size());
            for (qsizetype i = 0; i < asked.size(); ++i) {
                const QString &photo = asked.photo(i);
                // An undo writes the files the change wrote; anything else the photo's group as it is now.
                const bool given = !asked.entries.isEmpty() && !asked.entries.at(i).files.isEmpty();
                written.files.append(given ? asked.entries.at(i).files : QStringList{photo} + companions.value(photo));
                const QStringList &files = written.files.last();
                const Flag flag = flagOf(asked, i);
                FlagResult result;
                for (const QString &file : files)
                    result.written += FlagTags::write(flag, file) ? 1 : 0;
                result.now = flag;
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
        [batch, showing, flagOf, done = std::move(done)](Culling &self, FlagsWritten written) {
            self.finishShowing();
            // A photo also in a batch asked later shows that batch's flag already, and that batch settles it.
            // The lane answers in the order asked, so those are the batches still in flight.
            self.m_flagsInFlight.removeIf([batch](const Batch<AskedFlags> &other) {
                return other.id == batch;
            });
            const auto settling = std::make_shared<Settling<StoredFlags, PhotoFlag>>();
            settling->later = photosOf(self.m_flagsInFlight);
            settling->stored.changed.reserve(showing->asked.size());
            settling->stored.redone.reserve(showing->asked.size());
            // Taken in a share per turn too: a whole folder's answer is as large as its change.
            self.show(
                [&self, showing, flagOf, settling, written = std::move(written), done](
                    qsizetype most, const QDeadlineTimer &until) mutable {
                    const AskedFlags &asked = showing->asked;
                    const qsizetype count = asked.size();
                    const qsizetype end = shareEnd(settling->next, count, most);
                    StoredFlags &stored = settling->stored;
                    for (qsizetype &i = settling->next, taken = 0; i < end && !timeIsUp(taken, until); ++i, ++taken) {
                        const QString &photo = asked.photo(i);
                        const FlagResult &result = written.results.at(i);
                        if (result.failed)
                            stored.failed.append(photo);
                        // What the files hold now, also when a reload read them before the write landed; a photo
                        // none of whose files can be read keeps what it showed.
                        const Flag now = result.now.value_or(showing->before.at(i));
                        if (self.m_browser.flag(photo) != now && !settling->later.contains(photo) && self.isOpen(photo))
                            settling->corrections.append({photo, now, {}});
                        // Each photo as it was, with its group's files, is what the undo step puts back.
                        if (result.written > 0) {
                            stored.changed.append({photo, showing->before.at(i), written.files.at(i)});
                            stored.redone.append({photo, flagOf(asked, i), std::move(written.files[i])});
                        }
                    }
                    if (settling->next < count)
                        return false;
                    const QList<PhotoFlag> &corrections = settling->corrections;
                    if (!corrections.isEmpty()) {
                        self.m_browser.editFlags([&corrections](QHash<QString, Flag> &flags) {
                            for (const PhotoFlag &entry : corrections) {
                                if (entry.flag == Flag::none)
                                    flags.remove(entry.photo);
                                else
                                    flags.insert(entry.photo, entry.flag);
                            }
                            return true;
                        });
                    }
                    if (done)
                        done(stored, !corrections.isEmpty());
                    return true;
                },
                false);
        });

    show(
        [this, showing, flagOf, shown = std::move(shown)](qsizetype most, const QDeadlineTimer &until) {
            const qsizetype end = shareEnd(showing->next, showing->asked.size(), most);
            const auto isOpenPhoto = [this](const QString &photo) {
                return isOpen(photo);
            };
            const FlagFilter filter = m_browser.filter();
            const int minRating = m_browser.minRating();
            const bool filtering = filter != FlagFilter::all || minRating > 0;
            const std::function<bool(const QString &, Flag)> passesFilter =
                !filtering ? std::function<bool(const QString &, Flag)>() : [&](const QString &photo, Flag flag) {
                    return passes(filter, minRating, flag, m_browser.rating(photo));
                };
            m_browser.editFlags([&](QHash<QString, Flag> &flags) {
                return showShare(*showing, flags, end, until, flagOf, isOpenPhoto, passesFilter);
            });
            if (showing->next < showing->asked.size())
                return false;
            if (shown)
                shown(showing->filterMoved);
            return true;
        },
        true);
}

void Culling::setFlag(Flag value, const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    // The window shows the flag now and moves on; the files answer later. The undo step's place is taken
    // now, so that an undo pressed before they answer takes back this flag.
    const UndoTicket place = m_browser.undoHistory().expect();
    // The photo auto-advance shows once the flag is given; known below, heard back from later.
    const auto shownAfter = std::make_shared<QString>();
    const bool one = photos.size() == 1;
    // shown and done run only while this lives; one photo is shown before storeFlags returns.
    storeFlags(
        {photos, value, {}},
        [this, one](bool filterMoved) {
            if (!one && filterMoved)
                m_browser.applyFilter(m_browser.current());
        },
        [this, photos, value, place, shownAfter](const StoredFlags &stored, bool moved) {
            Browser &browser = m_browser;
            if (!stored.failed.isEmpty()) {
                m_sound.beep();
                browser.toasts().show(
                    Toasts::failureText(QStringLiteral("Couldn’t save flag"), stored.failed), Toasts::kSeconds);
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
            place.settle(stored.changed.isEmpty() ? std::nullopt : std::optional<UndoStep>(flagStep(stored, value)));
        });

    if (one) {
        m_browser.toasts().show(flagLabel(value), Toasts::kSeconds);
        didChangeCullingState(photos.first());
        *shownAfter = m_browser.current();
    } else {
        m_browser.toasts().show(manyPhotos(flagLabel(value), photos.size()), Toasts::kSeconds);
    }
}

void Culling::storeRatings(const AskedRatings &asked, Shown shown, RatingsDone done)
{
    finishShowing();
    const auto ratingOf = [](const AskedRatings &change, qsizetype i) {
        return std::clamp(change.entries.isEmpty() ? change.value : change.entries.at(i).rating, 0, 5);
    };
    const auto showing = std::make_shared<Showing<AskedRatings, int>>();
    showing->asked = asked;
    showing->before = QList<int>(asked.size(), 0);
    showing->start = firstShown(asked, m_browser.current());
    const quint64 batch = ++m_lastBatch;
    m_ratingsInFlight.append({batch, asked});

    m_lanes.run(
        Lane::photoFiles,
        this,
        [asked, ratingOf] {
            QList<SidecarWriter::RatingWrite> writes;
            writes.reserve(asked.size());
            // An undo puts back the sidecar's own text; every other change writes the rating.
            for (qsizetype i = 0; i < asked.size(); ++i)
                writes.append({asked.photo(i),
                    ratingOf(asked, i),
                    asked.entries.isEmpty() ? std::nullopt : asked.entries.at(i).edit});
            return SidecarWriter::runRatings(writes);
        },
        [batch, showing, ratingOf, done = std::move(done)](Culling &self, QList<SidecarWriter::RatingResult> results) {
            self.finishShowing();
            // A photo also in a batch asked later shows that batch's rating already, and that batch settles it.
            self.m_ratingsInFlight.removeIf([batch](const Batch<AskedRatings> &other) {
                return other.id == batch;
            });
            const auto settling = std::make_shared<Settling<StoredRatings, PhotoRating>>();
            settling->later = photosOf(self.m_ratingsInFlight);
            settling->stored.changed.reserve(showing->asked.size());
            settling->stored.redone.reserve(showing->asked.size());
            self.show(
                [&self, showing, ratingOf, settling, results = std::move(results), done](
                    qsizetype most, const QDeadlineTimer &until) {
                    const AskedRatings &asked = showing->asked;
                    const qsizetype count = asked.size();
                    const qsizetype end = shareEnd(settling->next, count, most);
                    StoredRatings &stored = settling->stored;
                    for (qsizetype &i = settling->next, taken = 0; i < end && !timeIsUp(taken, until); ++i, ++taken) {
                        const SidecarWriter::RatingResult &result = results.at(i);
                        if (!result.written)
                            stored.failed.append(result.photo);
                        // What the sidecar holds now, also when a reload read it before the write landed.
                        const int now = result.written ? ratingOf(asked, i) : result.onDisk;
                        if (self.m_browser.rating(result.photo) != now && !settling->later.contains(result.photo)
                            && self.isOpen(result.photo))
                            settling->corrections.append({result.photo, now, std::nullopt});
                        if (result.written) {
                            stored.changed.append({result.photo, showing->before.at(i), result.edit});
                            stored.redone.append({result.photo, ratingOf(asked, i), std::nullopt});
                        }
                    }
                    if (settling->next < count)
                        return false;
                    const QList<PhotoRating> &corrections = settling->corrections;
                    if (!corrections.isEmpty()) {
                        self.m_browser.editRatings([&corrections](QHash<QString, int> &ratings) {
                            for (const PhotoRating &entry : corrections) {
                                if (entry.rating < 1)
                                    ratings.remove(entry.photo);
                                else
                                    ratings.insert(entry.photo, entry.rating);
                            }
                            return true;
                        });
                        self.m_browser.applyFilter(self.m_browser.current());
                    }
                    if (done)
                        done(stored);
                    return true;
                },
                false);
        });

    show(
        [this, showing, ratingOf, shown = std::move(shown)](qsizetype most, const QDeadlineTimer &until) {
            const qsizetype end = shareEnd(showing->next, showing->asked.size(), most);
            const auto isOpenPhoto = [this](const QString &photo) {
                return isOpen(photo);
            };
            const FlagFilter filter = m_browser.filter();
            const int minRating = m_browser.minRating();
            const bool filtering = filter != FlagFilter::all || minRating > 0;
            const std::function<bool(const QString &, int)> passesFilter =
                !filtering ? std::function<bool(const QString &, int)>() : [&](const QString &photo, int rating) {
                    return passes(filter, minRating, m_browser.flag(photo), rating);
                };
            m_browser.editRatings([&](QHash<QString, int> &ratings) {
                return showShare(*showing, ratings, end, until, ratingOf, isOpenPhoto, passesFilter);
            });
            if (showing->next < showing->asked.size())
                return false;
            if (shown)
                shown(showing->filterMoved);
            return true;
        },
        true);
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
    // The window shows the rating now and moves on; the disk answers later. The undo step's place is
    // taken now, so that an undo pressed before the disk answers takes back this rating.
    const UndoTicket place = m_browser.undoHistory().expect();
    // The photo auto-advance shows once the rating is given; known below, heard back from later.
    const auto shownAfter = std::make_shared<QString>();
    // shown and done run only while this lives; one photo is shown before storeRatings returns.
    storeRatings(
        {photos, stored, {}},
        [this, listForm](bool filterMoved) {
            if (!listForm)
                return;
            if (m_browser.sortOrder() == PhotoSort::rating)
                m_browser.resort();
            else if (filterMoved)
                m_browser.applyFilter(m_browser.current());
        },
        [this, photos, stored, place, listForm, shownAfter](const StoredRatings &written) {
            if (!written.failed.isEmpty()) {
                m_sound.beep();
                m_browser.toasts().show(
                    Toasts::failureText(QStringLiteral("Couldn’t save rating"), written.failed), Toasts::kSeconds);
                // Auto-advance went on from the one photo whose rating did not stick: the user who has not
                // moved since is taken back to it.
                Browser &browser = m_browser;
                const int index = int(browser.photos().indexOf(photos.first()));
                if (!listForm && index >= 0 && browser.current() == *shownAfter && *shownAfter != photos.first())
                    browser.setSelection(index);
            }
            // Last: an undo that waited for these writes reports after them.
            place.settle(
                written.changed.isEmpty() ? std::nullopt : std::optional<UndoStep>(ratingStep(written, stored)));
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

UndoStep Culling::flagStep(const StoredFlags &stored, Flag after)
{
    return UndoStep::owned(
        stepName(flagLabel(after), stored.changed.size()),
        this,
        [before = stored.changed](Culling &self) {
            self.applyFlags(before);
        },
        [repeated = stored.redone](Culling &self) {
            self.applyFlags(repeated);
        });
}

UndoStep Culling::ratingStep(const StoredRatings &stored, int after)
{
    return UndoStep::owned(
        stepName(after == 0 ? QStringLiteral("Clear Rating") : QStringLiteral("Rating"), stored.changed.size()),
        this,
        [before = stored.changed](Culling &self) {
            self.applyRatings(before);
        },
        [repeated = stored.redone](Culling &self) {
            self.applyRatings(repeated);
        });
}

void Culling::applyFlags(const QList<PhotoFlag> &flags)
{
    const QString one = flags.size() == 1 ? flags.first().photo : QString();
    storeFlags(
        {{}, Flag::none, flags},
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
            if (stored.failed.isEmpty())
                return;
            m_sound.beep();
            m_browser.toasts().show(QStringLiteral("Couldn’t save flag"), Toasts::kSeconds);
        });
}

void Culling::applyRatings(const QList<PhotoRating> &ratings)
{
    const QString one = ratings.size() == 1 ? ratings.first().photo : QString();
    storeRatings(
        {{}, 0, ratings},
        [this, one](bool filterMoved) {
            if (!one.isEmpty())
                m_browser.applyFilter(one);
            else if (filterMoved)
                m_browser.applyFilter(m_browser.current());
        },
        [this](const StoredRatings &stored) {
            if (stored.failed.isEmpty())
                return;
            m_sound.beep();
            m_browser.toasts().show(QStringLiteral("Couldn’t save rating"), Toasts::kSeconds);
        });
}

} // namespace quorl

#include "browsing/Culling.h"

#include "browserstate/Browser.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FlagTags.h"
#include "metadata/RatingStore.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <type_traits>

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

// The change a store shows: each photo's value as asked.
template <typename Asked, typename ValueOf>
TableChange<std::invoke_result_t<ValueOf, const Asked &, qsizetype>> tableChange(const Asked &asked, ValueOf valueOf)
{
    return {asked.size(),
        [asked](qsizetype i) -> const QString & {
            return asked.photo(i);
        },
        [asked, valueOf](qsizetype i) {
            return valueOf(asked, i);
        }};
}

// Each photo of the open folder that still shows what its change asked for takes what its files hold; a photo
// that shows another value was changed again since, and that change settles it. True when any changed.
template <typename Value, typename Corrections>
bool takeCorrections(QHash<QString, Value> &table, const Corrections &corrections, const Browser &browser)
{
    bool moved = false;
    for (const auto &entry : corrections) {
        if (!browser.isInFolder(entry.photo) || table.value(entry.photo, Value{}) != entry.asked)
            continue;
        if (entry.now == Value{})
            table.remove(entry.photo);
        else
            table.insert(entry.photo, entry.now);
        moved = true;
    }
    return moved;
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

void Culling::storeFlags(const AskedFlags &asked, Shown shown, FlagsDone done)
{
    const auto flagOf = [](const AskedFlags &change, qsizetype i) {
        return change.entries.isEmpty() ? change.value : change.entries.at(i).flag;
    };
    // What each photo had when asked, whatever happens to the table before the files answer (the folder
    // changed, another change).
    const TableBefore<Flag> asWas = m_browser.changeFlags(tableChange(asked, flagOf), std::move(shown));

    // One tag write per file: a thousand photos, or a network share, would hold the window. They run on the
    // photo files' lane, after the ratings and turns asked before them and before the moves asked after.
    m_lanes.run(
        Lane::photoFiles,
        this,
        [asked, flagOf, asWas, companions = m_browser.companions()] {
            const QHash<QString, Flag> before = asWas.resolved();
            FlagsWritten written;
            StoredFlags &stored = written.stored;
            stored.changed.reserve(asked.size());
            stored.redone.reserve(asked.size());
            for (qsizetype i = 0; i < asked.size(); ++i) {
                const QString &photo = asked.photo(i);
                // An undo writes the files the change wrote; anything else the photo's group as it is now.
                const bool given = !asked.entries.isEmpty() && !asked.entries.at(i).files.isEmpty();
                const QStringList files =
                    given ? asked.entries.at(i).files : QStringList{photo} + companions.value(photo);
                const Flag flag = flagOf(asked, i);
                int done = 0;
                for (const QString &file : files)
                    done += FlagTags::write(flag, file) ? 1 : 0;
                const Flag was = before.value(photo, Flag::none);
                if (done < files.size()) {
                    // What the files say now, not what was asked: a card without extended attributes or a
                    // read-only mount must not show a flag that is not stored anywhere. A photo none of whose
                    // files can be read keeps what it showed.
                    stored.failed.append(photo);
                    const Flag now = FlagTags::onDisk(files).value_or(was);
                    if (now != flag)
                        written.corrections.append({photo, flag, now});
                }
                // Each photo as it was, with its group's files, is what the undo step puts back.
                if (done > 0) {
                    stored.changed.append({photo, was, files});
                    stored.redone.append({photo, flag, files});
                }
            }
            return written;
        },
        [done = std::move(done)](Culling &self, const FlagsWritten &written) {
            const bool moved = self.correctFlags(written.corrections);
            if (done)
                done(written.stored, moved);
        });
}

bool Culling::correctFlags(const QList<Correction<Flag>> &corrections)
{
    bool moved = false;
    if (!corrections.isEmpty())
        m_browser.editFlags([&](QHash<QString, Flag> &flags) {
            return moved = takeCorrections(flags, corrections, m_browser);
        });
    return moved;
}

void Culling::setFlag(Flag value, const QStringList &photos)
{
    if (photos.isEmpty())
        return;
    m_browser.undoHistory().afterUndos(this, [this, value, photos] {
        flag(value, photos);
    });
}

void Culling::flag(Flag value, const QStringList &photos)
{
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
                browser.toasts().show(Toasts::failureText(QStringLiteral("Couldn’t save flag"), stored.failed),
                    Toasts::kSeconds,
                    Toasts::Kind::failure);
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
    const auto ratingOf = [](const AskedRatings &change, qsizetype i) {
        return std::clamp(change.entries.isEmpty() ? change.value : change.entries.at(i).rating, 0, 5);
    };
    // What each photo had when asked.
    const TableBefore<int> asWas = m_browser.changeRatings(tableChange(asked, ratingOf), std::move(shown));

    m_lanes.run(
        Lane::photoFiles,
        this,
        [asked, ratingOf, asWas] {
            const QHash<QString, int> before = asWas.resolved();
            QList<SidecarWriter::RatingWrite> writes;
            writes.reserve(asked.size());
            // An undo puts back the sidecar's own text; every other change writes the rating.
            for (qsizetype i = 0; i < asked.size(); ++i)
                writes.append({asked.photo(i),
                    ratingOf(asked, i),
                    asked.entries.isEmpty() ? std::nullopt : asked.entries.at(i).edit});
            const QList<SidecarWriter::RatingResult> results = SidecarWriter::runRatings(writes);
            RatingsWritten written;
            StoredRatings &stored = written.stored;
            stored.changed.reserve(asked.size());
            stored.redone.reserve(asked.size());
            for (qsizetype i = 0; i < results.size(); ++i) {
                const SidecarWriter::RatingResult &result = results.at(i);
                const int rating = ratingOf(asked, i);
                if (!result.written) {
                    stored.failed.append(result.photo);
                    // A rating below one (a reject another tool wrote) shows as none.
                    const int now = std::max(result.onDisk, 0);
                    if (now != rating)
                        written.corrections.append({result.photo, rating, now});
                    continue;
                }
                stored.changed.append({result.photo, before.value(result.photo, 0), result.edit});
                stored.redone.append({result.photo, rating, std::nullopt});
            }
            return written;
        },
        [done = std::move(done)](Culling &self, const RatingsWritten &written) {
            if (self.correctRatings(written.corrections))
                self.m_browser.applyFilter(self.m_browser.current());
            if (done)
                done(written.stored);
        });
}

bool Culling::correctRatings(const QList<Correction<int>> &corrections)
{
    bool moved = false;
    if (!corrections.isEmpty())
        m_browser.editRatings([&](QHash<QString, int> &ratings) {
            return moved = takeCorrections(ratings, corrections, m_browser);
        });
    return moved;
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
    m_browser.undoHistory().afterUndos(this, [this, value, photos, listForm] {
        rateNow(value, photos, listForm);
    });
}

void Culling::rateNow(int value, const QStringList &photos, bool listForm)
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
                m_browser.toasts().show(Toasts::failureText(QStringLiteral("Couldn’t save rating"), written.failed),
                    Toasts::kSeconds,
                    Toasts::Kind::failure);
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
            m_browser.toasts().show(QStringLiteral("Couldn’t save flag"), Toasts::kSeconds, Toasts::Kind::failure);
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
            m_browser.toasts().show(QStringLiteral("Couldn’t save rating"), Toasts::kSeconds, Toasts::Kind::failure);
        });
}

} // namespace quorl

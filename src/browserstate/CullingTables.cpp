// The one writer of the flags and ratings tables: changes of many photos shown a share per turn of the event
// loop, edits, tables set anew and photos gone, and the counts that follow them.
#include "browserstate/CullingTables.h"

#include "browserstate/Browser.h"
#include "platform/Assign.h"
#include "platform/Dispatch.h"

#include <QPointer>

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace quorl
{

namespace
{

// The first share of a change: more photos around the current one than any screen holds. Each later turn of
// the event loop takes what a few milliseconds allow, looking at the clock every so many photos.
constexpr qsizetype kFirstShare = 4096;
constexpr qsizetype kShownBeforeCurrent = 1024;
constexpr int kShareMs = 6;
constexpr qsizetype kPhotosPerLook = 256;

bool timeIsUp(qsizetype taken, const QDeadlineTimer &until)
{
    return taken % kPhotosPerLook == 0 && until.hasExpired();
}

// Where a change starts showing: a little before the current photo, so that the first share holds what is on
// screen; the photos before that come last.
template <typename Value> qsizetype firstShown(const TableChange<Value> &change, const QString &current)
{
    if (change.count <= kFirstShare || current.isEmpty())
        return 0;
    for (qsizetype i = 0; i < change.count; ++i) {
        if (change.photo(i) == current)
            return std::max<qsizetype>(0, i - kShownBeforeCurrent);
    }
    return 0;
}

// Whether the photo passes the filter and the minimum rating with this flag, or with this rating.
bool passesWith(const Browser &browser, const QString &photo, Flag flag)
{
    const int rating = browser.rating(photo);
    return rating >= browser.minRating() && matches(browser.filter(), flag, rating);
}

bool passesWith(const Browser &browser, const QString &photo, int rating)
{
    return rating >= browser.minRating() && matches(browser.filter(), browser.flag(photo), rating);
}

// The values the change's photos have in table. A change of much of the table shares it whole, which is free;
// a few photos' change takes their values alone, since a shared table is copied whole at the change's first
// write, a folder's worth for one key.
template <typename Value>
QHash<QString, Value> valuesOf(const QHash<QString, Value> &table, const TableChange<Value> &change)
{
    if (change.count * 4 >= table.size())
        return table;
    QHash<QString, Value> values;
    values.reserve(change.count);
    for (qsizetype i = 0; i < change.count; ++i) {
        const auto found = table.constFind(change.photo(i));
        if (found != table.cend())
            values.insert(found.key(), found.value());
    }
    return values;
}

// Sets the photo's value in table (the empty value removes its entry); gives what it had.
template <typename Value> Value put(QHash<QString, Value> &table, const QString &photo, const Value &value)
{
    const auto found = table.find(photo);
    const Value was = found == table.end() ? Value{} : found.value();
    if (was == value)
        return was;
    if (value == Value{})
        table.erase(found);
    else if (found == table.end())
        table.insert(photo, value);
    else
        found.value() = value;
    return was;
}

// A change being shown, and how far it got.
template <typename Value> struct Showing {
    TableChange<Value> change;
    CullingTables::ChangeShown shown;
    quint64 id = 0;
    bool begun = false;
    bool ahead = false; // its first share, shown before the changes asked earlier are
    qsizetype start = 0;
    qsizetype next = 0;
    bool filterMoved = false;
};

} // namespace

CullingTables::CullingTables(Browser &browser)
    : QObject(&browser)
    , m_browser(browser)
{
}

// ---- Reading ----

template <typename Value>
QHash<QString, Value> CullingTables::asked(
    const QHash<QString, Value> &table, std::shared_ptr<const TableChange<Value>> Pending::*kind) const
{
    // Each change whole, in the order asked, over the table as shown: what a photo shows already is given again,
    // and one shown ahead of an earlier change gets the later change's value last, as its shares will leave it.
    QHash<QString, Value> values = table;
    for (const Pending &pending : m_changes) {
        const std::shared_ptr<const TableChange<Value>> &change = pending.*kind;
        if (!change)
            continue;
        for (qsizetype i = 0; i < change->count; ++i) {
            const QString &photo = change->photo(i);
            if (takesChange(photo))
                put(values, photo, change->value(i));
        }
    }
    return values;
}

QHash<QString, Flag> CullingTables::askedFlags() const
{
    return asked(m_flags, &Pending::flags);
}

QHash<QString, int> CullingTables::askedRatings() const
{
    return asked(m_ratings, &Pending::ratings);
}

bool CullingTables::takesChange(const QString &photo) const
{
    return m_browser.isInFolder(photo) && (m_gone.isEmpty() || !m_gone.contains(photo));
}

// The tables hold photos of the open folder only (a load replaces them, a photo that leaves takes its entries
// along), so the counts are taken from the tables, without a look at each photo of the folder.
const CullingTables::Counts &CullingTables::counts() const
{
    if (m_counts)
        return *m_counts;
    Counts counts;
    for (const Flag flag : m_flags) {
        if (flag == Flag::pick)
            ++counts.picks;
        else if (flag == Flag::reject)
            ++counts.rejects;
    }
    for (const int rating : m_ratings) {
        for (int m = 1; m <= std::min(rating, 5); ++m)
            ++counts.ratedAtLeast[m];
    }
    // Flagged or rated: one table whole, and the photos of the other that it lacks, found by looking the
    // smaller table up in the larger one.
    if (m_flags.size() <= m_ratings.size()) {
        counts.reviewed = counts.ratedAtLeast[1]
            + int(std::count_if(m_flags.keyBegin(), m_flags.keyEnd(), [this](const QString &photo) {
                  return m_ratings.value(photo, 0) <= 0;
              }));
    } else {
        counts.reviewed = int(m_flags.size());
        for (auto it = m_ratings.cbegin(); it != m_ratings.cend(); ++it) {
            if (it.value() > 0 && !m_flags.contains(it.key()))
                ++counts.reviewed;
        }
    }
    m_counts = counts;
    return *m_counts;
}

void CullingTables::countChange(const QString &photo, Flag was, Flag now)
{
    if (!m_counts)
        return;
    Counts &counts = *m_counts;
    counts.picks += int(now == Flag::pick) - int(was == Flag::pick);
    counts.rejects += int(now == Flag::reject) - int(was == Flag::reject);
    const bool rated = m_ratings.value(photo, 0) > 0;
    counts.reviewed += int(now != Flag::none || rated) - int(was != Flag::none || rated);
}

void CullingTables::countChange(const QString &photo, int was, int now)
{
    if (!m_counts)
        return;
    Counts &counts = *m_counts;
    for (int m = 1; m <= 5; ++m)
        counts.ratedAtLeast[m] += int(now >= m) - int(was >= m);
    const bool flagged = m_flags.value(photo, Flag::none) != Flag::none;
    counts.reviewed += int(flagged || now > 0) - int(flagged || was > 0);
}

// ---- Writing ----

void CullingTables::edit(const std::function<bool(QHash<QString, Flag> &)> &edit)
{
    finish();
    if (edit(m_flags)) {
        m_counts.reset();
        Q_EMIT m_browser.flagsChanged();
    }
}

void CullingTables::edit(const std::function<bool(QHash<QString, int> &)> &edit)
{
    finish();
    if (edit(m_ratings)) {
        m_counts.reset();
        Q_EMIT m_browser.ratingsChanged();
    }
}

// The changes still being shown go on, on the photos of the new table's folder.
void CullingTables::replace(const QHash<QString, Flag> &value)
{
    m_gone.clear();
    if (assign(m_flags, value)) {
        m_counts.reset();
        Q_EMIT m_browser.flagsChanged();
    }
}

void CullingTables::replace(const QHash<QString, int> &value)
{
    m_gone.clear();
    if (assign(m_ratings, value)) {
        m_counts.reset();
        Q_EMIT m_browser.ratingsChanged();
    }
}

// Without showing what is still being shown: a photo that leaves in the middle of a change is only skipped by it.
void CullingTables::remove(const QStringList &photos)
{
    bool flags = false;
    bool ratings = false;
    for (const QString &photo : photos) {
        flags = m_flags.remove(photo) || flags;
        ratings = m_ratings.remove(photo) || ratings;
        if (!m_changes.isEmpty())
            m_gone.insert(photo);
    }
    if (flags || ratings)
        m_counts.reset();
    if (flags)
        Q_EMIT m_browser.flagsChanged();
    if (ratings)
        Q_EMIT m_browser.ratingsChanged();
}

TableBefore<Flag> CullingTables::change(const TableChange<Flag> &change, ChangeShown shown)
{
    return start(&CullingTables::m_flags, &Pending::flags, &Browser::flagsChanged, change, std::move(shown));
}

TableBefore<int> CullingTables::change(const TableChange<int> &change, ChangeShown shown)
{
    return start(&CullingTables::m_ratings, &Pending::ratings, &Browser::ratingsChanged, change, std::move(shown));
}

template <typename Value>
TableBefore<Value> CullingTables::start(QHash<QString, Value> CullingTables::*table,
    std::shared_ptr<const TableChange<Value>> Pending::*kind,
    void (Browser::*changed)(),
    const TableChange<Value> &change,
    ChangeShown shown)
{
    // What each photo had: the table as shown, under the changes still being shown, which go first.
    TableBefore<Value> before;
    before.table = valuesOf(this->*table, change);
    for (const Pending &pending : std::as_const(m_changes)) {
        if (pending.*kind)
            before.earlier.append(pending.*kind);
    }
    const auto showing = std::make_shared<Showing<Value>>();
    showing->id = m_nextChange++;
    showing->change = change;
    showing->shown = std::move(shown);
    // Each photo of the open folder takes its value (the empty one removes its entry) in the table held when the
    // share runs: a folder read again meanwhile takes the rest of the change.
    const Share share = [this, table, changed, showing](qsizetype most, const QDeadlineTimer &until) {
        Showing<Value> &s = *showing;
        const qsizetype count = s.change.count;
        QHash<QString, Value> &values = this->*table;
        if (!s.begun) {
            // Where the user looks when the change begins: after the key, or once the changes before it are shown.
            s.begun = true;
            s.start = firstShown(s.change, m_browser.current());
            // Room for a value on every photo it shows: a table that grew in the middle of a change would rehash
            // every entry in one turn. The table holds photos of the folder only, so a folder's worth is enough
            // for good (the folder's load makes that room on its worker).
            const qsizetype folder = m_browser.allPhotos().size();
            const qsizetype room = std::min(values.size() + count, folder);
            if (values.capacity() < room)
                values.reserve(folder);
        }
        const qsizetype end = s.next + std::min(most, count - s.next);
        const bool filtering = m_browser.filter() != FlagFilter::all || m_browser.minRating() > 0;
        bool any = false;
        for (qsizetype taken = 0; s.next < end && !timeIsUp(taken, until); ++taken) {
            const qsizetype i = (s.start + s.next++) % count;
            const QString &photo = s.change.photo(i);
            if (!takesChange(photo))
                continue;
            // A photo a later change showed ahead keeps what that change gave it.
            if (s.ahead) {
                m_shownAhead.insert(photo, s.id);
            } else if (!m_shownAhead.isEmpty()) {
                const auto later = m_shownAhead.constFind(photo);
                if (later != m_shownAhead.cend() && later.value() > s.id)
                    continue;
            }
            const Value value = s.change.value(i);
            const Value was = put(values, photo, value);
            if (was == value)
                continue;
            countChange(photo, was, value);
            any = true;
            if (filtering && passesWith(m_browser, photo, was) != passesWith(m_browser, photo, value))
                s.filterMoved = true;
        }
        s.ahead = false;
        if (any)
            Q_EMIT(m_browser.*changed)();
        if (s.next < count)
            return false;
        if (s.shown)
            std::exchange(s.shown, {})(s.filterMoved);
        return true;
    };
    // The first share now: what the user looks at changes with the key. Asked while others are still being
    // shown, it goes ahead of them on those photos, which they then leave alone, and shows the rest behind them,
    // so that each photo ends with the value asked last.
    // One shown whole that way stays on the list behind them all the same, so that what the changes asked after
    // it give as each photo's value before is its value.
    const bool ahead = !m_changes.isEmpty();
    showing->ahead = ahead;
    if (!share(kFirstShare, QDeadlineTimer(QDeadlineTimer::Forever)) || ahead) {
        Pending pending{showing->id, share, {}, {}};
        pending.*kind = std::make_shared<const TableChange<Value>>(change);
        m_changes.append(std::move(pending));
        askNextShare();
    }
    return before;
}

// A change stays first on the list while its share runs: an edit its signal or its end wakes finishes it before
// the changes asked after it. Done, it leaves the list unless that edit took it.
bool CullingTables::runFirstChange(qsizetype most, const QDeadlineTimer &until)
{
    const Pending first = m_changes.first();
    if (!first.share(most, until))
        return false;
    if (!m_changes.isEmpty() && m_changes.first().id == first.id)
        m_changes.removeFirst();
    if (m_changes.isEmpty()) {
        m_shownAhead.clear();
        m_gone.clear();
    }
    return true;
}

void CullingTables::finish()
{
    while (!m_changes.isEmpty())
        runFirstChange(std::numeric_limits<qsizetype>::max(), QDeadlineTimer(QDeadlineTimer::Forever));
}

void CullingTables::askNextShare()
{
    if (m_nextShareAsked)
        return;
    m_nextShareAsked = true;
    // Owed like the disk's answers: the wait at quit shows the rest too.
    Dispatch::later([self = QPointer<CullingTables>(this)] {
        if (self)
            self->showNextShare();
    });
}

void CullingTables::showNextShare()
{
    m_nextShareAsked = false;
    // One turn's time, for as many changes as it reaches, oldest first.
    const QDeadlineTimer until(kShareMs);
    while (
        !m_changes.isEmpty() && runFirstChange(std::numeric_limits<qsizetype>::max(), until) && !until.hasExpired()) { }
    if (!m_changes.isEmpty())
        askNextShare();
}

} // namespace quorl

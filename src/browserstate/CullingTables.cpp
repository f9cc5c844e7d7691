// The browser's changes of many photos' flags or ratings: shown a share per turn of the event loop, and
// finished wherever the order of the changes asks for it (see Browser::changeFlags()).
#include "browserstate/Browser.h"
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

// A change being shown, and how far it got.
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

template <typename Value> struct Showing {
    TableChange<Value> change;
    Browser::ChangeShown shown;
    quint64 id = 0;
    bool begun = false;
    bool ahead = false; // its first share, shown before the changes asked earlier are
    qsizetype start = 0;
    qsizetype next = 0;
    bool filterMoved = false;
};

} // namespace

bool Browser::isInFolder(const QString &photo) const
{
    const QString &folder = m_folder;
    if (folder.isEmpty() || photo.size() <= folder.size() || !photo.startsWith(folder))
        return false;
    const qsizetype name = folder.endsWith(QLatin1Char('/')) ? folder.size() : folder.size() + 1;
    if (name == folder.size() + 1 && photo.at(folder.size()) != QLatin1Char('/'))
        return false;
    return name < photo.size() && photo.indexOf(QLatin1Char('/'), name) < 0;
}

TableBefore<Flag> Browser::changeFlags(const TableChange<Flag> &change, ChangeShown shown)
{
    return startChange(&Browser::m_flags, &Pending::flags, &Browser::flagsChanged, change, std::move(shown));
}

TableBefore<int> Browser::changeRatings(const TableChange<int> &change, ChangeShown shown)
{
    return startChange(&Browser::m_ratings, &Pending::ratings, &Browser::ratingsChanged, change, std::move(shown));
}

template <typename Value>
TableBefore<Value> Browser::startChange(QHash<QString, Value> Browser::*table,
    std::shared_ptr<const TableChange<Value>> Pending::*kind,
    void (Browser::*changed)(),
    const TableChange<Value> &change,
    ChangeShown shown)
{
    // What each photo had: the table as shown, under the changes still being shown, which go first.
    TableBefore<Value> before{valuesOf(this->*table, change), {}};
    for (const Pending &pending : std::as_const(m_changes)) {
        if (pending.*kind)
            before.earlier.append(pending.*kind);
    }
    const auto showing = std::make_shared<Showing<Value>>();
    showing->id = m_nextChange++;
    showing->change = change;
    showing->shown = std::move(shown);
    // Each photo of the open folder takes its value (the empty one removes its entry) in the table the browser
    // holds when the share runs: a folder read again meanwhile takes the rest of the change.
    const Share share = [this, table, changed, showing](qsizetype most, const QDeadlineTimer &until) {
        Showing<Value> &s = *showing;
        const qsizetype count = s.change.count;
        QHash<QString, Value> &values = this->*table;
        if (!s.begun) {
            // Where the user looks when the change begins: after the key, or once the changes before it are shown.
            s.begun = true;
            s.start = firstShown(s.change, current());
            // Room for a value on every photo it shows: a table that grew in the middle of a change would rehash
            // every entry in one turn. The table holds photos of the folder only, so a folder's worth is enough
            // for good (the folder's load makes that room on its worker).
            const qsizetype room = std::min(values.size() + count, m_allPhotos.size());
            if (values.capacity() < room)
                values.reserve(m_allPhotos.size());
        }
        const qsizetype end = s.next + std::min(most, count - s.next);
        const bool filtering = m_filter != FlagFilter::all || m_minRating > 0;
        bool any = false;
        for (qsizetype taken = 0; s.next < end && !timeIsUp(taken, until); ++taken) {
            const qsizetype i = (s.start + s.next++) % count;
            const QString &photo = s.change.photo(i);
            if (!isInFolder(photo))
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
            const auto found = values.find(photo);
            const Value was = found == values.end() ? Value{} : found.value();
            if (was == value)
                continue;
            if (value == Value{})
                values.erase(found);
            else if (found == values.end())
                values.insert(photo, value);
            else
                found.value() = value;
            countChange(photo, was, value);
            any = true;
            if (filtering && passesWith(*this, photo, was) != passesWith(*this, photo, value))
                s.filterMoved = true;
        }
        s.ahead = false;
        if (any)
            Q_EMIT(this->*changed)();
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

// A change stays first on the list while its share runs: a reader its signal or its end wakes (flags(), an
// edit) finishes it before the changes asked after it. Done, it leaves the list unless that reader took it.
bool Browser::runFirstChange(qsizetype most, const QDeadlineTimer &until) const
{
    const Pending first = m_changes.first();
    if (!first.share(most, until))
        return false;
    if (!m_changes.isEmpty() && m_changes.first().id == first.id)
        m_changes.removeFirst();
    if (m_changes.isEmpty())
        m_shownAhead.clear();
    return true;
}

void Browser::finishChanges() const
{
    while (!m_changes.isEmpty())
        runFirstChange(std::numeric_limits<qsizetype>::max(), QDeadlineTimer(QDeadlineTimer::Forever));
}

void Browser::askNextShare()
{
    if (m_nextShareAsked)
        return;
    m_nextShareAsked = true;
    // Owed like the disk's answers: the wait at quit shows the rest too.
    Dispatch::later([self = QPointer<Browser>(this)] {
        if (self)
            self->showNextShare();
    });
}

void Browser::showNextShare()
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

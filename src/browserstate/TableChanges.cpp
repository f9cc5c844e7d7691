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
template <typename Value> struct Showing {
    TableChange<Value> change;
    Browser::ChangeShown shown;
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

QHash<QString, Flag> Browser::changeFlags(const TableChange<Flag> &change, ChangeShown shown)
{
    finishChanges();
    QHash<QString, Flag> before = m_flags;
    startChange(&Browser::m_flags, &Browser::flagsChanged, change, std::move(shown));
    return before;
}

QHash<QString, int> Browser::changeRatings(const TableChange<int> &change, ChangeShown shown)
{
    finishChanges();
    QHash<QString, int> before = m_ratings;
    startChange(&Browser::m_ratings, &Browser::ratingsChanged, change, std::move(shown));
    return before;
}

template <typename Value>
void Browser::startChange(QHash<QString, Value> Browser::*table,
    void (Browser::*changed)(),
    const TableChange<Value> &change,
    ChangeShown shown)
{
    const auto showing = std::make_shared<Showing<Value>>();
    showing->change = change;
    showing->shown = std::move(shown);
    showing->start = firstShown(change, current());
    // Each photo of the open folder takes its value (the empty one removes its entry) in the table the browser
    // holds when the share runs: a folder read again meanwhile takes the rest of the change.
    const Share share = [this, table, changed, showing](qsizetype most, const QDeadlineTimer &until) {
        Showing<Value> &s = *showing;
        const qsizetype count = s.change.count;
        const qsizetype end = s.next + std::min(most, count - s.next);
        const bool filtering = m_filter != FlagFilter::all || m_minRating > 0;
        QHash<QString, Value> &values = this->*table;
        bool any = false;
        for (qsizetype taken = 0; s.next < end && !timeIsUp(taken, until); ++taken) {
            const qsizetype i = (s.start + s.next++) % count;
            const QString &photo = s.change.photo(i);
            if (!isInFolder(photo))
                continue;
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
            any = true;
            if (filtering && passesWith(*this, photo, was) != passesWith(*this, photo, value))
                s.filterMoved = true;
        }
        if (any)
            Q_EMIT(this->*changed)();
        if (s.next < count)
            return false;
        if (s.shown)
            std::exchange(s.shown, {})(s.filterMoved);
        return true;
    };
    // The first share now: what the user looks at changes with the key.
    if (share(kFirstShare, QDeadlineTimer(QDeadlineTimer::Forever)))
        return;
    m_changes.append(share);
    askNextShare();
}

void Browser::finishChanges() const
{
    while (!m_changes.isEmpty()) {
        // Taken off first: what a change hands on to once shown may ask for a change of its own.
        const Share share = m_changes.takeFirst();
        share(std::numeric_limits<qsizetype>::max(), QDeadlineTimer(QDeadlineTimer::Forever));
    }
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
    if (m_changes.isEmpty())
        return;
    // Off the list while it runs, so that a reader it wakes does not run it a second time.
    const Share share = m_changes.takeFirst();
    if (!share(std::numeric_limits<qsizetype>::max(), QDeadlineTimer(kShareMs)))
        m_changes.prepend(share);
    if (!m_changes.isEmpty())
        askNextShare();
}

} // namespace quorl

/*
 * Holds one shared record of the dragged photos and their start time in a static built on first
 * use; record overwrites both fields, and clear empties the list and resets the time.
 */
#include "files/QuorlDrag.h"

#include "browserstate/Browser.h"

namespace quorl::QuorlDrag
{

namespace
{

struct Record {
    QStringList urls;
    QDateTime started;
};

Record &state()
{
    // Starts with no photos and the distant past, the same state clear restores.
    static Record r{{}, Browser::distantPast()};
    return r;
}

} // namespace

const QStringList &urls()
{
    return state().urls;
}

QDateTime started()
{
    return state().started;
}

void record(const QStringList &photos)
{
    state().urls = photos;
    state().started = QDateTime::currentDateTimeUtc();
}

void clear()
{
    state().urls.clear();
    state().started = Browser::distantPast();
}

} // namespace quorl::QuorlDrag

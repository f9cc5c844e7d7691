/*
 * Implements the review meter's arithmetic, texts and announcement rule as free functions of a
 * done count and a total, and reads and writes the show switch in the stored preferences.
 * Watch::update() keeps the last value it saw and replaces it on every call. It passes a change to
 * shouldAnnounce() only when both the old and the new values exist and differ.
 */
#include "browserstate/ReviewMeter.h"

#include "browserstate/Browser.h"
#include "chrome/Prefs.h"
#include "platform/Defaults.h"

#include <algorithm>

namespace quorl::ReviewMeter
{

bool isShown(const Defaults &defaults)
{
    return Prefs::kShowReviewProgress.read(defaults);
}

void setShown(Defaults &defaults, bool shown)
{
    Prefs::kShowReviewProgress.write(defaults, shown);
}

double fraction(int done, int total)
{
    return total > 0 ? double(done) / double(total) : 0.0;
}

int percent(int done, int total)
{
    // In whole numbers: 29 of 100 through doubles would come out as 28.999… and round down to 28.
    return total > 0 ? int(qint64(done) * 100 / total) : 0;
}

double fillWidth(int done, int total)
{
    const double f = fraction(done, total);
    // For example, 1 of 300 gives 110 ÷ 300 ≈ 0.37 points, raised to 4; none done stays at 0.
    return f > 0 ? std::max(f * kTrackWidth, kMinimumFill) : 0.0;
}

QString countText(int done, int total)
{
    return QString::number(done) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral(" reviewed");
}

QString allReviewedText(int total)
{
    return QStringLiteral("All ") + QString::number(total) + QStringLiteral(" reviewed");
}

QString percentText(int done, int total)
{
    return QString::number(percent(done, total)) + QStringLiteral(" %");
}

QString announcement(int total)
{
    return QStringLiteral("All ") + QString::number(total) + QStringLiteral(" photos reviewed \u2713");
}

Progress progressOf(const Browser &browser)
{
    return {browser.folder(), browser.reviewedCount()};
}

bool shouldAnnounce(const Progress &before, const Progress &after, int total)
{
    if (before.folder != after.folder)
        return false;
    // A folder of one photo never announces, and a count that was already at the total does not
    // announce again.
    return after.done == total && total > 1 && before.done < total;
}

bool Watch::update(const std::optional<Progress> &now, int total)
{
    const std::optional<Progress> before = m_last;
    m_last = now;
    if (!before || !now || *before == *now)
        return false;
    return shouldAnnounce(*before, *now, total);
}

} // namespace quorl::ReviewMeter

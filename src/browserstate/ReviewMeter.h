#pragma once

// The review meter: how much of the open folder has been culled (picked, rejected or rated), its texts and
// bar geometry, the review progress switch, and when to announce that the folder is fully reviewed.

#include <QString>

#include <optional>

namespace quorl
{

class Browser;
class Defaults;

namespace ReviewMeter
{

inline constexpr double kTrackWidth = 110; // points
inline constexpr double kMinimumFill = 4; // points, for any progress above none
inline constexpr double kAnnouncementSeconds = 2.2;
inline constexpr const char *kTooltip =
    "Picked, rejected or starred. Show only the rest with Filter & Sort \u203a Unreviewed.";

// Whether the meter is switched on: Prefs::kShowReviewProgress, true unless a Boolean false is stored.
bool isShown(const Defaults &defaults);
void setShown(Defaults &defaults, bool shown);

// done ÷ total; 0 for no photos.
double fraction(int done, int total);
// The whole percent, rounded down: 1 of 300 is 0.
int percent(int done, int total);
// The width of the bar's fill: the fraction of the track, but at least kMinimumFill once anything is done.
double fillWidth(int done, int total);

QString countText(int done, int total); // "10 of 40 reviewed"
QString allReviewedText(int total); // "All 40 reviewed"
QString percentText(int done, int total); // "25 %"
QString announcement(int total); // "All 40 photos reviewed ✓"

// What the meter watches: the open folder and its reviewed count.
struct Progress {
    QString folder; // empty: none open
    int done = 0;

    bool operator==(const Progress &) const = default;
};

Progress progressOf(const Browser &browser);

// The all-reviewed announcement rule for one change of the watched value: only within one folder, only
// when the count reaches a total above 1 from below it.
bool shouldAnnounce(const Progress &before, const Progress &after, int total);

// The meter's memory between two looks at the browser. While the meter is hidden it remembers nothing, so
// showing it (or opening a folder) never announces; after that, each change of the watched value is judged
// by shouldAnnounce().
class Watch
{
public:
    // now is the watched value while the meter is shown, none while it is hidden. True when the
    // announcement is due.
    bool update(const std::optional<Progress> &now, int total);

private:
    std::optional<Progress> m_last;
};

} // namespace ReviewMeter

} // namespace quorl

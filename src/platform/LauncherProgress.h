#pragma once

// The progress bar on Quorl's taskbar entry, through the LauncherEntry signal that KDE Plasma's task
// manager, Dash to Dock, Plank and other docks follow: signal "Update" of the interface
// "com.canonical.Unity.LauncherEntry" with the application's URI ("application://" + the desktop file name
// the application set, e.g. org.quorl.Quorl.desktop) and the properties "progress" and
// "progress-visible". Without a session bus nothing is sent and nothing fails. Main thread only.

#include <optional>

namespace quorl::LauncherProgress
{

// A new value is sent only when it moves at least this far from the one last sent, so a job sends at
// most a few hundred updates however long it runs.
inline constexpr double kStep = 0.004;

// What the taskbar is told next.
struct Update {
    double progress = 0;
    bool visible = false;

    bool operator==(const Update &) const = default;
};

// The sending rule on its own: none when nothing is to be sent.
class Gate
{
public:
    // A fraction shows or moves the bar; none removes it.
    std::optional<Update> next(std::optional<double> fraction);

    // The value last sent while the bar shows; none while it does not.
    std::optional<double> shown() const { return m_shown; }

private:
    std::optional<double> m_shown;
};

// Shows the fraction (0 to 1) on the taskbar entry, or removes the bar with none.
void show(std::optional<double> fraction);

} // namespace quorl::LauncherProgress

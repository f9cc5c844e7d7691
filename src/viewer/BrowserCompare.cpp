// The browser's compare extension: which photo the right-hand pane shows and how the arrow keys move it.
#include "browser/Browser.h"

namespace quorl
{

QString Browser::compareCandidate() const
{
    // A candidate that is the current photo, or that has left the shown photos, counts as none.
    if (m_candidateURL.isEmpty() || m_candidateURL == current() || !m_photos.contains(m_candidateURL))
        return {};
    return m_candidateURL;
}

void Browser::moveCandidate(int step)
{
    // The compare model fills this in.
    Q_UNUSED(step);
}

void Browser::promoteCandidate()
{
    // The compare model fills this in.
}

} // namespace quorl

// The browser's compare extension: which photo the right-hand pane shows and how the arrow keys move it.
#include "browser/Browser.h"
#include "platform/Sound.h"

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

void Browser::toggleCompare()
{
    if (m_mode == ViewMode::compare) {
        // The candidate stays: entering again chooses afresh anyway.
        setMode(ViewMode::loupe);
        return;
    }
    const QString left = current();
    if (left.isEmpty() || m_photos.size() < 2) {
        Sound::beep();
        showToast(QStringLiteral("Compare needs two photos"), kToastSeconds);
        return;
    }
    QStringList others = selectedPhotos();
    others.removeAll(left);
    QString right;
    if (m_picked.size() >= 2 && !others.isEmpty()) {
        // The first picked photo after the current one, else the first picked one.
        right = others.first();
        for (const QString &photo : std::as_const(others)) {
            if (m_photos.indexOf(photo) > m_selection) {
                right = photo;
                break;
            }
        }
    } else if (!m_secondaryURL.isEmpty() && m_secondaryURL != left && m_photos.contains(m_secondaryURL)) {
        right = m_secondaryURL;
    } else {
        right = m_selection + 1 < m_photos.size() ? m_photos.at(m_selection + 1) : m_photos.at(m_selection - 1);
    }
    setCandidateURL(right);
    setSecondaryURL(QString());
    setActiveComparePane(ComparePane::right);
    setMode(ViewMode::compare);
}

} // namespace quorl

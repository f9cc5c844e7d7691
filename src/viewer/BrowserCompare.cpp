// The browser's compare extension: which photo the right-hand pane shows and how the arrow keys move it.
#include "model/Browser.h"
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

void Browser::setCandidate(const QString &photo)
{
    if (photo == current())
        return;
    setCandidateURL(photo);
    setActiveComparePane(ComparePane::right);
    resetZoom();
}

void Browser::moveCandidate(int step)
{
    const QString left = current();
    const QString candidate = compareCandidate();
    if (left.isEmpty() || candidate.isEmpty())
        return;
    const int i = int(m_photos.indexOf(candidate));
    if (i < 0)
        return;
    const auto valid = [this](int index) {
        return index >= 0 && index < m_photos.size();
    };
    int j = i + step;
    // The left photo is stepped over; there is no wrap-around at either end.
    if (valid(j) && m_photos.at(j) == left)
        j += step;
    if (!valid(j))
        return;
    setCandidateURL(m_photos.at(j));
    resetZoom();
}

void Browser::promoteCandidate()
{
    const QString candidate = compareCandidate();
    const int h = candidate.isEmpty() ? -1 : int(m_photos.indexOf(candidate));
    if (h < 0)
        return;
    const QString loser = current();
    setSelection(h);
    int n = h + 1;
    if (n < m_photos.size() && m_photos.at(n) == loser)
        n = h + 2;
    // At the end of the list the loser comes back as the right photo.
    setCandidateURL(n < m_photos.size() ? m_photos.at(n) : loser);
    setActiveComparePane(ComparePane::right);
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

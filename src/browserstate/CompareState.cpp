/*
 * Holds the compare view's marked photo, its right-hand candidate and its active pane, and each
 * setter signals only on a real change.
 */
#include "browserstate/CompareState.h"

#include "browserstate/Browser.h"

namespace quorl
{

CompareState::CompareState(Browser &browser)
    : QObject(&browser)
    , m_browser(browser)
{
}

void CompareState::setSecondaryURL(const QString &value)
{
    if (m_secondaryURL == value)
        return;
    m_secondaryURL = value;
    Q_EMIT secondaryURLChanged();
}

void CompareState::setCandidateURL(const QString &value)
{
    if (m_candidateURL == value)
        return;
    m_candidateURL = value;
    Q_EMIT candidateURLChanged();
}

void CompareState::setActiveComparePane(ComparePane value)
{
    if (m_activeComparePane == value)
        return;
    m_activeComparePane = value;
    Q_EMIT activeComparePaneChanged();
}

QString CompareState::candidate() const
{
    // The stored URL is kept as it is, so a candidate that is hidden from the shown photos or
    // equal to the current photo counts again once that no longer holds.
    if (m_candidateURL.isEmpty() || m_candidateURL == m_browser.current()
        || !m_browser.photos().contains(m_candidateURL))
        return {};
    return m_candidateURL;
}

} // namespace quorl

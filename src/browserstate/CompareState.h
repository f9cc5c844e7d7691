#pragma once

// The compare view's photos: the right-hand candidate, the photo the grid marks as the next comparison
// partner, and which pane the keys act on.

#include "browserstate/BrowserTypes.h"

#include <QObject>
#include <QString>

namespace quorl
{

class Browser;

class CompareState : public QObject
{
    Q_OBJECT
public:
    explicit CompareState(Browser &browser);

    // The photo a click with the compare key marked in the grid; empty: none.
    const QString &secondaryURL() const { return m_secondaryURL; }

    void setSecondaryURL(const QString &value);

    // The right-hand pane's photo as last chosen; see candidate() for whether it still counts.
    const QString &candidateURL() const { return m_candidateURL; }

    void setCandidateURL(const QString &value);

    ComparePane activeComparePane() const { return m_activeComparePane; }

    void setActiveComparePane(ComparePane value);

    // The valid right-hand photo: none when it is the current photo or has left the shown photos.
    QString candidate() const;

Q_SIGNALS:
    void secondaryURLChanged();
    void candidateURLChanged();
    void activeComparePaneChanged();

private:
    const Browser &m_browser;
    QString m_secondaryURL;
    QString m_candidateURL;
    ComparePane m_activeComparePane = ComparePane::right;
};

} // namespace quorl

/*
 * Picks the photo shown in the compare view's right pane and moves it, keeping it in the Browser's
 * CompareState as a path that is looked up again in photos() on each call. The left photo is
 * whatever the browser has as current. toggleCompare chooses a first candidate and switches modes,
 * moveCandidate steps it along the list, and promoteCandidate makes it current and picks the next
 * one beside it. Zoom is reset whenever setCandidate or moveCandidate changes the right photo.
 */
#include "viewer/Comparison.h"

#include "browserstate/Browser.h"
#include "browserstate/CompareState.h"
#include "browserstate/Toasts.h"
#include "browserstate/ZoomState.h"
#include "platform/Sound.h"

namespace quorl
{

Comparison::Comparison(Browser &browser, Sound &sound)
    : m_browser(browser)
    , m_sound(sound)
{
}

void Comparison::setCandidate(const QString &photo)
{
    // Asking to compare the current photo with itself does nothing and keeps any existing
    // candidate.
    if (photo == m_browser.current())
        return;
    CompareState &compare = m_browser.compare();
    compare.setCandidateURL(photo);
    compare.setActiveComparePane(ComparePane::right);
    m_browser.zoomState().reset();
}

void Comparison::moveCandidate(int step)
{
    const QString left = m_browser.current();
    const QString candidate = m_browser.compare().candidate();
    if (left.isEmpty() || candidate.isEmpty())
        return;
    const QStringList &photos = m_browser.photos();
    const int i = int(photos.indexOf(candidate));
    // A candidate that is not in the shown list has no position to step from, so nothing moves.
    if (i < 0)
        return;
    const auto valid = [&photos](int index) {
        return index >= 0 && index < photos.size();
    };
    // Example: with photos a b c d, left b, candidate a and step +1, j lands on b and is pushed to
    // c. With left d, candidate c and step +1, j skips d, runs past the end, and nothing moves.
    int j = i + step;
    // The left photo is stepped over; there is no wrap-around at either end.
    if (valid(j) && photos.at(j) == left)
        j += step;
    if (!valid(j))
        return;
    m_browser.compare().setCandidateURL(photos.at(j));
    m_browser.zoomState().reset();
}

void Comparison::promoteCandidate()
{
    CompareState &compare = m_browser.compare();
    const QStringList &photos = m_browser.photos();
    const QString candidate = compare.candidate();
    const int h = candidate.isEmpty() ? -1 : int(photos.indexOf(candidate));
    if (h < 0)
        return;
    // The loser is read before setSelection, which changes what current() returns.
    const QString loser = m_browser.current();
    m_browser.setSelection(h);
    // Example: with photos a b c d, left d and candidate c (h 2), n 3 is the loser and n 4 is past
    // the end, so d returns as the right photo.
    int n = h + 1;
    if (n < photos.size() && photos.at(n) == loser)
        n = h + 2;
    // At the end of the list the loser comes back as the right photo.
    compare.setCandidateURL(n < photos.size() ? photos.at(n) : loser);
    compare.setActiveComparePane(ComparePane::right);
}

void Comparison::toggleCompare()
{
    Browser &b = m_browser;
    if (b.mode() == ViewMode::compare) {
        // The candidate stays: entering again chooses afresh anyway.
        b.setMode(ViewMode::loupe);
        return;
    }
    const QStringList &photos = b.photos();
    const int selection = b.selection();
    const QString left = b.current();
    // The two-photo minimum lets the fallback below take selection - 1 when the selection is last.
    if (left.isEmpty() || photos.size() < 2) {
        m_sound.beep();
        b.toasts().show(QStringLiteral("Compare needs two photos"), Toasts::kSeconds);
        return;
    }
    CompareState &compare = b.compare();
    // Read before it is cleared below, so a secondary photo is used at most once.
    const QString secondary = compare.secondaryURL();
    QStringList others = b.selectedPhotos();
    others.removeAll(left);
    QString right;
    if (b.pickedCount() >= 2 && !others.isEmpty()) {
        // The first picked photo after the current one, else the first picked one.
        right = others.first();
        for (const QString &photo : std::as_const(others)) {
            // Example: with photos a to e, selection 2 and others [a, d], d wins; with others [a,
            // b], none lies after the selection, so a stays.
            if (photos.indexOf(photo) > selection) {
                right = photo;
                break;
            }
        }
    } else if (!secondary.isEmpty() && secondary != left && photos.contains(secondary)) {
        right = secondary;
    } else {
        right = selection + 1 < photos.size() ? photos.at(selection + 1) : photos.at(selection - 1);
    }
    compare.setCandidateURL(right);
    compare.setSecondaryURL(QString());
    compare.setActiveComparePane(ComparePane::right);
    b.setMode(ViewMode::compare);
}

} // namespace quorl

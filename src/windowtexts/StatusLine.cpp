/*
 * of() reads the browser once and fills each StatusLine field through the static text helpers.
 * Those helpers take plain numbers and can be called on their own.
 */
#include "windowtexts/StatusLine.h"

#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "platform/Counts.h"

#include <QFileInfo>

namespace quorl
{

QString StatusLine::selectionText(int picked, int shown)
{
    return Counts::number(picked) + QStringLiteral(" of ") + Counts::number(shown) + QStringLiteral(" selected");
}

QString StatusLine::positionText(int selection, int shown)
{
    // The selection index is zero-based; index 0 among 20 shows "1 of 20".
    return Counts::number(selection + 1) + QStringLiteral(" of ") + Counts::number(shown);
}

QString StatusLine::countsText(int picks, int rejects)
{
    return Counts::of(picks, u"pick", u"picks") + QStringLiteral(" \u00b7 ")
        + Counts::of(rejects, u"reject", u"rejects");
}

QString StatusLine::keyHintFor(ViewMode mode)
{
    if (mode == ViewMode::grid)
        return QStringLiteral("Ctrl-click or Shift-click to select several \u00b7 C compare \u00b7 P / X flag \u00b7 "
                              "1\u20135 stars \u00b7 F full screen");
    return QStringLiteral(
        "P / X flag \u00b7 1\u20135 stars \u00b7 Z 100% \u00b7 R rotate \u00b7 C compare \u00b7 F full screen");
}

bool StatusLine::inspectorShown(const Browser &browser)
{
    // Same test as quorl::inspectorShown(const Browser &).
    return browser.mode() == ViewMode::loupe && browser.panels().showInfo() && !browser.current().isEmpty();
}

StatusLine StatusLine::of(const Browser &browser, bool showReviewProgress)
{
    StatusLine line;
    const int shown = int(browser.photos().size());
    const QString current = browser.current();
    // The selection count leads only in the grid with two or more picked. In the loupe, or with
    // one pick, the current photo's position shows instead; 3 picked of 20 gives "3 of 20
    // selected".
    if (browser.pickedCount() >= 2 && browser.mode() == ViewMode::grid) {
        line.lead = Lead::selection;
        line.selection = selectionText(int(browser.pickedCount()), shown);
    } else if (!current.isEmpty()) {
        line.lead = Lead::position;
        line.position = positionText(browser.selection(), shown);
        line.fileName = QFileInfo(current).fileName();
    }
    // The counts and the meter follow allPhotos, not the shown photos, so a filter that hides
    // every photo keeps them.
    const bool hasPhotos = !browser.allPhotos().isEmpty();
    if (hasPhotos)
        line.counts = countsText(browser.count(Flag::pick), browser.count(Flag::reject));
    line.showsMeter = showReviewProgress && hasPhotos;
    line.keyHint = keyHintFor(browser.mode());
    // The brand gives way when the info panel stands beside the bar.
    line.showsBrand = !inspectorShown(browser);
    return line;
}

} // namespace quorl

#pragma once

// What the status bar along the bottom of the detail column shows, worked out from the browser: where
// the user is, the folder's pick and reject counts, whether the review meter and the product mark appear,
// and the key hint of the current mode.

#include "browserstate/BrowserTypes.h"

#include <QString>

namespace quorl
{

class Browser;

struct StatusLine {
    // The first item: how many photos are selected (grid with two or more picked), else the position and
    // file name of the current photo, else nothing.
    enum class Lead { none, selection, position };
    Lead lead = Lead::none;
    QString selection; // "3 of 20 selected"
    QString position; // "1 of 20"
    QString fileName; // the current photo's file name
    QString counts; // "1 picks · 0 rejects"; empty when the folder has no photos
    bool showsMeter = false; // the review meter is switched on and the folder has photos
    QString keyHint;
    bool showsBrand = false; // no info panel beside the bar

    static StatusLine of(const Browser &browser, bool showReviewProgress);

    static QString selectionText(int picked, int shown);
    static QString positionText(int selection, int shown);
    static QString countsText(int picks, int rejects);
    static QString keyHintFor(ViewMode mode);
    // The info panel is shown beside the detail column in the loupe with a current photo while switched on.
    static bool inspectorShown(const Browser &browser);
};

} // namespace quorl

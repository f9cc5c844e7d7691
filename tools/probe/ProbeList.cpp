// quorl-probe list: the browser's state after loading a folder.
#include "Probe.h"
#include "ProbeBrowser.h"
#include "browsing/FolderLoader.h"

#include <QFileInfo>

namespace quorl::probe
{

namespace
{

// Implements the list command. ProbeBrowser.setUp runs first with the arguments, and the single
// argument left is taken as the folder. The context's loader loads that folder as the browser
// would, and browserState of the browser is printed as one JSON object. With --wait, background
// reads are given time to finish before the state is taken.
int runList(QStringList args)
{
    ProbeBrowser probe;
    if (!probe.setUp(args))
        return 2;
    // removeAll drops every --wait, so the flag may appear anywhere and more than once.
    const bool wait = args.removeAll(QStringLiteral("--wait")) > 0;
    // Exactly one folder must remain; no path or two paths exit with status 2 and the usage text.
    if (args.size() != 1) {
        err(QStringLiteral("usage: quorl-probe list DIR [--set key=value …] [--settings FILE] [--wait]"));
        return 2;
    }
    // A relative folder is resolved against the working directory before loading.
    probe.context().loader().load(QFileInfo(args.first()).absoluteFilePath());
    if (wait)
        ProbeBrowser::waitForBackgroundWork();
    // Without --wait, the printed state may not yet include background reads.
    printJson(browserState(probe.browser()));
    return 0;
}

// The initializer registers the command during static initialization, before main runs.
const bool registered = registerCommand({
    "list",
    "list DIR [--set key=value …] [--settings FILE] [--wait]",
    "Loads DIR as the browser does and prints its state as JSON: \"photos\" in display order, each with "
    "\"name\", \"companions\" (other files of its RAW+JPEG group), \"flag\" (none, pick, reject), \"rating\" "
    "(0 = unrated) and \"cloudOnly\"; \"subfolders\" in name order; \"current\" (null when none), \"selection\", "
    "\"picked\", \"mode\", \"filter\", \"minRating\", \"sortOrder\", \"sortReversed\", \"favorites\", \"allPhotos\" "
    "(count) and \"folder\". Names are relative to the folder. --set stores a setting first (pairRawJpeg=false, "
    "sortOrder=\"rating\"; JSON values, else text) in a private settings file, or in FILE with --settings: the "
    "user's own settings are never touched unless named. "
    "--wait lets background reads (online-only sidecars, capture dates) finish first.",
    [](const QStringList &args) {
        return runList(args);
    },
});

} // namespace

} // namespace quorl::probe

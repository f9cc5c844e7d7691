// The loupe, offscreen, one arrow key at a time: the time from the browser's step to the next photo until
// it is painted with the best filter at the loupe's size, when that photo's 3200-pixel image was
// prefetched into memory and when nothing of it was, against the image loader's cold decode of the same
// photos in the same run (and, for information, until a cold photo's 3200-pixel decode is shown). A prefetched
// neighbour must be painted within one 60 Hz frame (16.7 ms), so that holding the arrow key runs through a
// folder at the key-repeat rate; a cold one no slower than the decode itself.
//
//   bench_loupe_navigation [CORPUS]     the corpus of make-corpus.sh (DCIM/100BENCH), or $QUORL_CORPUS
#include "BenchSupport.h"
#include "app/Application.h"
#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "platform/Defaults.h"
#include "viewer/ImageLoader.h"
#include "viewer/PhotoImages.h"
#include "viewer/ui/LoupeView.h"
#include "viewer/ui/PhotoImage.h"
#include "viewer/ui/ZoomableImage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace quorl;

namespace
{

const QSize kLoupe(1100, 760);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QString corpus = bench::setUp(argc, argv, home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList files = bench::corpusFiles(corpus, QStringLiteral("DCIM/100BENCH"), {QStringLiteral(".jpg")});
    if (files.size() < 3)
        return 2;
    // A folder of its own with links to the camera JPEGs, so that the browser lists nothing else.
    QTemporaryDir folder;
    for (const QString &file : files)
        QFile::link(file, folder.path() + QLatin1Char('/') + QFileInfo(file).fileName());

    bench::Context context(home.path() + QStringLiteral("/settings.json"), home.path() + QStringLiteral("/cache"));
    Browser &browser = context->browser();
    browser.panels().setShowFilmstrip(false);
    context->loader().load(folder.path());
    browser.setMode(ViewMode::loupe);
    ImageLoader &images = context->imageLoader();
    const std::unique_ptr<AppCommands> commands = Application::commandsFor(*context);
    LoupeView loupe(PhotoViewParts{browser,
                        context->navigation(),
                        context->comparison(),
                        {images, context->thumbnails(), context->clippingMask(), context->defaults(), context->lanes()},
                        *commands},
        context->shell(),
        context->cloud());
    loupe.resize(kLoupe);
    loupe.show();
    if (!QTest::qWaitForWindowExposed(&loupe)) {
        std::fprintf(stderr, "loupe navigation: the loupe window never appeared\n");
        return 1;
    }
    PhotoImage *view = loupe.photo()->photoImage();
    // The first photo's own load and the prefetch it started are done before the first step is timed.
    while (view->isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    images.waitForIdle();
    QCoreApplication::processEvents();
    const int n = int(browser.photos().size());
    std::printf("loupe navigation: %d camera JPEGs (24 MP) in a %dx%d loupe\n", n, kLoupe.width(), kLoupe.height());

    // One step to the next photo, until it is painted with the best filter at the loupe's size; then,
    // when its 3200-pixel decode was not in memory, until that decode is shown too.
    struct Step {
        double painted = 0;
        double decodeShown = 0;
    };

    auto step = [&](bool waitForDecode) {
        QElapsedTimer timer;
        timer.start();
        context->navigation().next();
        if (qEnvironmentVariableIsSet("QUORL_BENCH_DETAIL"))
            std::fprintf(stderr,
                "  next() %.2f ms, %s\n",
                timer.nsecsElapsed() / 1e6,
                view->paintsFittedCopy() ? "its copy for the loupe's size in memory"
                                         : "no copy for the loupe's size yet");
        const QString shown = browser.current();
        if (waitForDecode) {
            while (view->shownPath() != shown || !view->paintsFittedCopy())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); // waits; the time-limited form spins
        }
        loupe.repaint();
        Step result;
        result.painted = timer.nsecsElapsed() / 1e6;
        if (waitForDecode) {
            while (view->isLoading())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        result.decodeShown = timer.nsecsElapsed() / 1e6;
        if (qEnvironmentVariableIsSet("QUORL_BENCH_DETAIL")) {
            QElapsedTimer again;
            again.start();
            loupe.repaint();
            std::fprintf(stderr,
                "  step %.2f ms (decode shown %.2f ms), a second paint %.2f ms\n",
                result.painted,
                result.decodeShown,
                again.nsecsElapsed() / 1e6);
        }
        return result;
    };
    auto evictAll = [&] {
        images.prefetch({}, ImageLoader::kViewerPixels);
        images.waitForIdle();
        images.cache().clear();
    };

    // Prefetched: the neighbour is decoded ahead, as the browser's prefetch does while the loupe shows.
    std::vector<double> warm;
    for (int i = 0; i < n; ++i) {
        const QString next = browser.photos().at((browser.selection() + 1) % n);
        images.prefetch({next}, ImageLoader::kViewerPixels);
        images.waitForIdle();
        QCoreApplication::processEvents();
        warm.push_back(step(false).painted);
        if (view->shownPath() != browser.current() || view->isLoading())
            std::fprintf(stderr, "prefetched photo not shown at once: %s\n", qPrintable(browser.current()));
    }
    // Cold: nothing of the photo in memory; each step followed by the loader alone on the same photo, so
    // that both meet the same moment of a shared machine.
    std::vector<double> cold;
    std::vector<double> coldDecodeShown;
    std::vector<double> decode;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < n; ++i) {
            evictAll();
            context->images().cancelPrefetch();
            const Step cold3200 = step(true);
            cold.push_back(cold3200.painted);
            coldDecodeShown.push_back(cold3200.decodeShown);
            evictAll();
            QElapsedTimer timer;
            timer.start();
            ImageLoader::decode(browser.current(), ImageLoader::kViewerPixels);
            decode.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    std::sort(warm.begin(), warm.end());
    std::sort(cold.begin(), cold.end());
    std::sort(coldDecodeShown.begin(), coldDecodeShown.end());
    std::sort(decode.begin(), decode.end());
    const auto median = [](const std::vector<double> &v) {
        return v[v.size() / 2];
    };
    std::printf("  prefetched neighbour: median %.2f ms, worst %.2f ms   (target: worst <= 16.7 ms)  %s\n",
        median(warm),
        warm.back(),
        bench::verdict(warm.back() <= 16.7));
    bench::report("cold step, key to painted (median)",
        median(cold),
        "ImageLoader::decode 3200 (median)",
        median(decode),
        1,
        1.0);
    bench::report("cold step, key to the 3200 decode shown (median)",
        median(coldDecodeShown),
        "ImageLoader::decode 3200 (median)",
        median(decode),
        1,
        0);
    bench::report("prefetched step, key to painted (median)",
        median(warm),
        "ImageLoader::decode 3200 (median)",
        median(decode),
        1,
        0);
    return 0;
}

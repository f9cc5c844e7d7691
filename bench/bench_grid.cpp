// The photo grid, offscreen:
//  1. Scrolling: a 10,000-photo folder scrolled from top to bottom one wheel notch (120 px) per frame, with
//     the thumbnails of the cells on screen and near it in memory; frame times against a stock
//     QListView in icon mode scrolled the same way over the same items and pictures.
//  2. A cold folder: the time from showing the grid until every cell on screen is painted with its
//     thumbnail, against the thumbnail loader alone asked for the same photos at once (the cold-thumbnail
//     measurement of the loaders) and against `vipsthumbnail -s 384` on all cores; the same for the
//     filmstrip's 160-pixel cells against the loader alone.
//
//   bench_grid [CORPUS]     the corpus of make-corpus.sh (DCIM/100BENCH), or $QUORL_CORPUS
#include "BenchSupport.h"
#include "app/Application.h"
#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "library/ui/GridView.h"
#include "platform/Defaults.h"
#include "send/Transfers.h"
#include "viewer/ImageLoader.h"
#include "viewer/ThumbnailDiskCache.h"
#include "viewer/ThumbnailLoader.h"
#include "viewer/ui/Filmstrip.h"
#include "viewer/ui/ThumbnailImage.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

#include <memory>
#include <type_traits>

using namespace quorl;

namespace
{

constexpr int kPhotos = 10000;
constexpr int kStep = 120;
const QSize kWindow(1200, 800);

// An application context on its own settings and an empty thumbnail cache, with the folder open; for the
// filmstrip, centred on a photo in the middle of the folder, so that it has cells on both sides.
struct Session {
    Session(const QString &home, const QString &name, const QString &folder, bool middle)
        : context(
            home + QStringLiteral("/config/") + name + QStringLiteral(".json"), home + QStringLiteral("/cache-") + name)
        , commands(Application::commandsFor(*context))
    {
        context->loader().load(folder);
        if (middle)
            context->navigation().selectOnly(int(context->browser().photos().size()) / 2);
    }

    bench::Context context;
    // The commands the views run, as the application makes them.
    std::unique_ptr<AppCommands> commands;
};

struct Frames {
    std::vector<double> ms;

    double percentile(double p) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[size_t(p * double(sorted.size() - 1))];
    }

    double mean() const
    {
        double sum = 0;
        for (double m : ms)
            sum += m;
        return ms.empty() ? 0 : sum / double(ms.size());
    }

    int over(double limit) const
    {
        return int(std::count_if(ms.begin(), ms.end(), [limit](double m) {
            return m > limit;
        }));
    }
};

// Thumbnail-like pictures: a few gradients, 384 px on their longer side, in both orientations.
QList<QImage> pictures()
{
    QList<QImage> list;
    for (int i = 0; i < 8; ++i) {
        QImage image(i % 3 ? QSize(384, 256) : QSize(256, 384), QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor::fromHsv(i * 45, 160, 230));
        gradient.setColorAt(1, QColor::fromHsv((i * 45 + 60) % 360, 200, 120));
        painter.fillRect(image.rect(), gradient);
        list.append(image);
    }
    return list;
}

// Scrolls a view's bar from top to bottom, timing each step until its repaint is done.
Frames scrollThrough(QAbstractScrollArea &view, const std::function<void(int offset)> &beforeFrame)
{
    Frames frames;
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    for (int offset = kStep; offset <= bar->maximum(); offset += kStep) {
        if (beforeFrame)
            beforeFrame(offset);
        QElapsedTimer timer;
        timer.start();
        bar->setValue(offset);
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        frames.ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return frames;
}

void printFrames(const char *what, const Frames &frames)
{
    std::printf(
        "  %-34s %5zu frames   mean %6.2f ms   median %6.2f ms   p95 %6.2f ms   max %6.2f ms   over 16.7 ms: %d\n",
        what,
        frames.ms.size(),
        frames.mean(),
        frames.percentile(0.5),
        frames.percentile(0.95),
        frames.percentile(1.0),
        frames.over(1000.0 / 60));
    std::fflush(stdout);
}

void scrolling(const QString &home)
{
    const QString folder = home + QStringLiteral("/grid10k");
    QDir().mkpath(folder);
    for (int i = 1; i <= kPhotos; ++i) {
        QFile file(folder + QStringLiteral("/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
    }
    Session session(home, QStringLiteral("scroll"), folder, false);
    AppContext &context = *session.context;
    Browser &browser = context.browser();
    const QStringList &photos = browser.photos();
    const QList<QImage> images = pictures();
    std::printf("grid scrolling: %d photos, medium cells, %dx%d window, %d px per frame, thumbnails in memory\n",
        int(photos.size()),
        kWindow.width(),
        kWindow.height(),
        kStep);

    ThumbnailLoader &thumbnails = context.thumbnails();
    GridView grid(browser,
        context.folderTree(),
        thumbnails,
        GridActions{context.navigation(), context.drops(), *session.commands});
    grid.resize(kWindow);
    grid.show();
    QCoreApplication::processEvents();
    const int pixels = thumbnailPixels(browser.thumbSize());
    // Memory keeps what the cells on screen and near it show (it holds at most 4000 thumbnails, fewer than
    // the folder has); filling it is not part of a frame.
    auto warm = [&](int offset) {
        const double height = grid.viewport()->height();
        const auto [first, end] = grid.gridLayout().photosIn(offset - height, offset + 2 * height);
        for (int i = first; i < end; ++i) {
            const QString key = ImageLoader::cacheKey(photos.at(i), pixels);
            if (!thumbnails.cache().contains(key))
                thumbnails.cache().insert(key, images.at(i % images.size()), 1);
        }
    };
    warm(0);
    const Frames ours = scrollThrough(grid, warm);

    QStandardItemModel model;
    QList<QIcon> icons;
    for (const QImage &image : images)
        icons.append(QIcon(QPixmap::fromImage(image)));
    for (int i = 0; i < photos.size(); ++i)
        model.appendRow(new QStandardItem(icons.at(i % icons.size()), QFileInfo(photos.at(i)).fileName()));
    QListView list;
    list.setViewMode(QListView::IconMode);
    list.setResizeMode(QListView::Adjust);
    list.setUniformItemSizes(true);
    list.setIconSize(QSize(156, 156));
    list.setGridSize(QSize(186, 206));
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list.setModel(&model);
    list.resize(kWindow);
    list.show();
    QCoreApplication::processEvents();
    const Frames peer = scrollThrough(list, nullptr);

    printFrames("GridView", ours);
    printFrames("QListView, icon mode (peer)", peer);
    // Scrolling keeps up with a 60 Hz screen on every frame, and costs about what a stock list view does.
    const double ratio = peer.mean() / ours.mean();
    const int slow = ours.over(1000.0 / 60);
    std::printf("  ratio of mean frame times (peer / ours): %.2fx   (target: every frame under 16.7 ms, %d over; "
                "ratio >= %.2fx)  %s\n",
        ratio,
        slow,
        1 / 1.2,
        bench::verdict(slow == 0 && ratio >= 1 / 1.2));
    std::fflush(stdout);
}

// The photos whose cells a view of photo cells shows now, whole or in part.
QStringList cellsOnScreen(const PhotoCells &cells)
{
    QStringList photos;
    const QStringList &all = cells.browser().photos();
    const QRect area = cells.cellArea()->rect();
    for (int i = 0; i < all.size(); ++i) {
        if (cells.cellRect(i).intersects(area))
            photos << all.at(i);
    }
    return photos;
}

// The grid or the filmstrip on the context's parts, as the application builds them.
template <typename View> std::unique_ptr<View> makeView(AppContext &context, const AppCommands &commands)
{
    if constexpr (std::is_same_v<View, GridView>) {
        return std::make_unique<GridView>(context.browser(),
            context.folderTree(),
            context.thumbnails(),
            GridActions{context.navigation(), context.drops(), commands});
    } else {
        return std::make_unique<Filmstrip>(PhotoViewParts{context.browser(),
            context.navigation(),
            context.comparison(),
            {context.imageLoader(), context.thumbnails(), context.clippingMask(), context.defaults(), context.lanes()},
            commands});
    }
}

// Shows a view of photo cells on cold loaders and returns once every cell on screen is painted with its
// thumbnail; the number of those cells.
template <typename View> int showCold(AppContext &context, const AppCommands &commands, QSize size)
{
    const std::unique_ptr<View> made = makeView<View>(context, commands);
    View &view = *made;
    view.resize(size);
    view.show();
    QStringList onScreen;
    auto allShown = [&] {
        onScreen = cellsOnScreen(view);
        for (const QString &photo : std::as_const(onScreen)) {
            const ThumbnailImage *image = view.thumbnail(photo);
            if (!image || image->image().isNull())
                return false;
        }
        return !onScreen.isEmpty();
    };
    // Each finished thumbnail posts an event to this thread, so waiting for events takes no core from the
    // decoders (the form with a time limit never waits: it would spin).
    while (!allShown())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The last thumbnails to arrive are on screen only once painted.
    view.viewport()->repaint();
    return int(onScreen.size());
}

// A view shown on a cold folder: the time until every cell on screen shows its thumbnail, against the
// thumbnail loader alone asked for the same photos at once (and against vipsthumbnail on all cores). Both
// arms start from an empty memory and disk cache of their own, and both read the photos from the page cache.
template <typename View>
void coldScreen(
    const char *what, const QString &folder, bool middle, const QString &home, int pixels, QSize size, bool againstVips)
{
    const int cores = QThread::idealThreadCount();
    const int runs = 5;
    const QString tag = QString::fromLatin1(what).section(QLatin1Char(','), 0, 0);

    QStringList visible;
    qlonglong photos = 0;
    {
        Session probe(home, QStringLiteral("cold-probe-") + tag, folder, middle);
        photos = qlonglong(probe.context->browser().photos().size());
        const std::unique_ptr<View> view = makeView<View>(*probe.context, *probe.commands);
        view->resize(size);
        view->show(); // sizes its viewport; its requests are cancelled when it goes
        QCoreApplication::processEvents();
        visible = cellsOnScreen(*view);
    }
    for (const QString &photo : std::as_const(visible)) {
        QFile file(photo);
        if (file.open(QIODevice::ReadOnly))
            file.readAll();
    }
    std::printf("%s: %lld camera JPEGs (24 MP), %lld cells on screen, %d px thumbnails, %d cores, best of %d "
                "interleaved rounds\n",
        what,
        photos,
        qlonglong(visible.size()),
        pixels,
        cores,
        runs);

    int round = 0;
    std::unique_ptr<Session> session;
    auto fresh = [&] {
        session.reset(); // its threads finish what the last arm left before the next arm starts
        session = std::make_unique<Session>(home, QStringLiteral("cold-%1-%2").arg(tag).arg(++round), folder, middle);
    };
    int shownCells = 0;
    bench::Rounds rounds;
    rounds.add(QStringLiteral("view"), fresh, [&] {
        shownCells = showCold<View>(*session->context, *session->commands, size);
        session->context->diskCache().waitForWrites();
    });
    rounds.add(QStringLiteral("loader"), fresh, [&] {
        QList<QFuture<ThumbnailLoader::Image>> futures;
        for (const QString &photo : std::as_const(visible))
            futures << session->context->thumbnails().thumbnail(photo, pixels);
        for (auto &future : futures)
            future.waitForFinished();
        session->context->diskCache().waitForWrites();
    });
    QTemporaryDir out;
    std::vector<QStringList> peerArguments;
    for (const QStringList &slice : bench::slices(visible, cores))
        peerArguments.push_back(QStringList{QStringLiteral("-s"),
                                    QString::number(pixels),
                                    QStringLiteral("-o"),
                                    out.path() + QStringLiteral("/%s.jpg")}
            + slice);
    if (againstVips) {
        rounds.add(QStringLiteral("vipsthumbnail"), nullptr, [&] {
            bench::runProcesses(QStringLiteral("vipsthumbnail"), peerArguments, cores);
        });
    }
    rounds.run(runs);
    session.reset();

    const double viewMs = rounds.best(QStringLiteral("view"));
    std::printf("  every cell on screen painted with its thumbnail: %.1f ms (%d cells)\n", viewMs, shownCells);
    bench::report(
        what, viewMs, "ThumbnailLoader alone, cold", rounds.best(QStringLiteral("loader")), int(visible.size()), 0.95);
    if (againstVips) {
        const QByteArray peer = "vipsthumbnail -s " + QByteArray::number(pixels);
        bench::report(
            what, viewMs, peer.constData(), rounds.best(QStringLiteral("vipsthumbnail")), int(visible.size()), 1.0);
    }
}

void coldFolder(const QString &home, const QString &corpus)
{
    const QString folder = corpus + QStringLiteral("/DCIM/100BENCH");
    if (!QDir(folder).exists()) {
        std::fprintf(stderr, "no photos in %s\n", qPrintable(folder));
        return;
    }
    coldScreen<GridView>(
        "GridView, cold screen of cells", folder, false, home, thumbnailPixels(ThumbSize::medium), kWindow, true);
    coldScreen<Filmstrip>("Filmstrip, cold screen of cells",
        folder,
        true,
        home,
        Filmstrip::kThumbnailPixels,
        QSize(kWindow.width(), Filmstrip::kHeight),
        false);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    const QString corpus = bench::setUp(argc, argv, home);
    QApplication app(argc, argv);
    scrolling(home.path());
    if (qEnvironmentVariableIsEmpty("QUORL_BENCH_SCROLL_ONLY"))
        coldFolder(home.path(), corpus);
    return 0;
}

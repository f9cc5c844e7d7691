/*
 * Drives InfoPanelModel over a two-photo folder, with PlaceNames on a FakeClock and FakeGeocoder
 * and a GatedReader in place of the metadata reader, so each test decides when each photo's read
 * may finish. The tests activate the panel, move between photos or folders, release reads in a
 * chosen order and wait for the camera name shown. They check that a hidden panel reads nothing,
 * that overtaken or skipped reads never reach the display, and that a place is asked once per key
 * and then served from the cache. TearDown opens every gate and drains the photoDetails lane
 * before the reader is destroyed. The last two tests call the InfoTexts formatting helpers
 * directly.
 */
#include "library/InfoPanelModel.h"

#include "PlaceNameFakes.h"
#include "browser/BrowserFixture.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "library/InfoTexts.h"
#include "platform/Lanes.h"

#include <QLocale>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>

#include <atomic>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

using test::FakeClock;
using test::FakeGeocoder;
using test::paris;

// A reader whose answers the test releases one path at a time, in the order it chooses.
class GatedReader
{
public:
    // The closure captures this, so the GatedReader must outlive every read handed out; TearDown
    // relies on openAll and a drained lane for that.
    InfoPanelModel::Reader reader()
    {
        return [this](const QString &path) {
            // Stays null once openAll has run, so the read then returns at once without touching a
            // gate.
            QSemaphore *waiting = nullptr;
            {
                QMutexLocker lock(&m_mutex);
                // Every entry into the reader is recorded, blocked or not, so started() counts a
                // photo read twice (as after a revision) as 2.
                m_started.append(path);
                // The gate is picked under the same mutex that openAll holds. A read therefore
                // either sees m_open already true or has its gate in m_gates in time to be
                // released by openAll, and never waits forever.
                if (!m_open)
                    waiting = &gateLocked(path);
            }
            // Acquired outside the lock: release() goes through gate(), which takes the mutex, so
            // blocking while locked would deadlock the test thread.
            if (waiting)
                waiting->acquire();
            QMutexLocker lock(&m_mutex);
            // A path never passed to set() yields a default-constructed PhotoInfo.
            return m_infos.value(path);
        };
    }

    // Lets every read through, now and from now on: before the reader goes, so that no read is left waiting.
    void openAll()
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
        // A large count wakes every read blocked on the same path at once, however many there are.
        for (const auto &slot : std::as_const(m_gates))
            slot->release(1000);
    }

    void set(const QString &path, const PhotoInfo &info)
    {
        QMutexLocker lock(&m_mutex);
        m_infos.insert(path, info);
    }

    // One permit per call lets exactly one read through. A release made before the read starts is
    // kept as a permit, so that later read passes without blocking; the first test depends on
    // this.
    void release(const QString &path) { gate(path).release(); }

    // Counts how many times the reader was entered for this path, including reads still blocked at
    // their gate.
    int started(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        return int(m_started.count(path));
    }

private:
    QSemaphore &gate(const QString &path)
    {
        QMutexLocker lock(&m_mutex);
        return gateLocked(path);
    }

    QSemaphore &gateLocked(const QString &path)
    {
        // QHash operator[] inserts an empty pointer on first use. The semaphore lives on the heap,
        // so the reference that a waiting read holds stays valid when the hash rehashes and moves
        // its values.
        auto &slot = m_gates[path];
        if (!slot)
            slot = std::make_shared<QSemaphore>(0);
        return *slot;
    }

    QMutex m_mutex;
    QHash<QString, std::shared_ptr<QSemaphore>> m_gates;
    QHash<QString, PhotoInfo> m_infos;
    QStringList m_started;
    bool m_open = false;
};

// The tests identify which read reached the panel by this single Camera row, read back through
// InfoTexts::cameraName.
PhotoInfo infoNamed(const QString &camera, std::optional<PhotoLocation> location = std::nullopt)
{
    PhotoInfo info;
    info.shooting = {{QStringLiteral("Camera"), camera}};
    info.location = location;
    return info;
}

class InfoPanelModelTest : public test::BrowserFixture
{
protected:
    void SetUp() override
    {
        a = add(QStringLiteral("a.jpg"));
        b = add(QStringLiteral("b.jpg"));
        // Loading the folder makes a current; the first test expects the key of a at revision 0.
        context().loader().load(dir.path());
        // The raw pointer is kept so that tests can answer lookups; ownership passes to PlaceNames
        // on the next line.
        geocoder = new FakeGeocoder;
        places = std::make_unique<PlaceNames>(std::unique_ptr<PlaceNames::Geocoder>(geocoder), clock.delay());
        // Built last because it takes the browser, places, lanes and the gated reader.
        model = std::make_unique<InfoPanelModel>(browser(), *places, context().lanes(), gated.reader());
    }

    void TearDown() override
    {
        // Let every gated read end before the reader goes.
        gated.openAll();
        // Waiting on the photoDetails queue ensures that no worker is still inside the reader
        // closure when the fixture's members are destroyed.
        Lanes().queue(Lane::photoDetails).waitForDone();
    }

    // qWaitFor keeps processing events while it polls, so results posted from the worker lane are
    // delivered; it gives up after 5000 ms.
    bool waitForCamera(const QString &camera)
    {
        return QTest::qWaitFor(
            [&] {
                return InfoTexts::cameraName(model->info()) == camera;
            },
            5000);
    }

    QString a, b;
    GatedReader gated;
    FakeClock clock;
    FakeGeocoder *geocoder = nullptr;
    std::unique_ptr<PlaceNames> places;
    std::unique_ptr<InfoPanelModel> model;
};

} // namespace

TEST_F(InfoPanelModelTest, ReadsTheCurrentPhotoOnlyWhileActive)
{
    gated.set(a, infoNamed(QStringLiteral("A")));
    // The key joins the current path and its revision with "#"; it is already set while the panel
    // is hidden.
    EXPECT_EQ(model->metadataKey(), a + QStringLiteral("#0"));
    // This banks a permit on a's gate; processing events then shows that no read started while the
    // panel was inactive.
    gated.release(a);
    QCoreApplication::processEvents();
    EXPECT_EQ(gated.started(a), 0) << "a hidden panel reads nothing";

    // Activation starts the read of a, which passes at once on the permit banked above.
    model->setActive(true);
    ASSERT_TRUE(waitForCamera(QStringLiteral("A")));

    // A raised revision reads the same photo again.
    gated.set(a, infoNamed(QStringLiteral("A rotated")));
    QHash<QString, int> revisions = browser().revisions();
    revisions[a] = 1;
    // Raising a's revision to 1 changes the key to a#1, which causes a second read of the same
    // path.
    browser().setRevisions(revisions);
    EXPECT_EQ(model->metadataKey(), a + QStringLiteral("#1"));
    gated.release(a);
    ASSERT_TRUE(waitForCamera(QStringLiteral("A rotated")));
}

TEST_F(InfoPanelModelTest, AnOvertakenReadIsDropped)
{
    gated.set(a, infoNamed(QStringLiteral("A")));
    gated.set(b, infoNamed(QStringLiteral("B")));
    model->setActive(true);
    // Waits until a's read is inside the reader and blocked, so the navigation below overtakes a
    // read already running.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return gated.started(a) == 1;
        },
        5000));
    context().navigation().next(); // b is current while a is still being read

    // b is answered first and shown; a's answer then arrives late.
    gated.release(b);
    ASSERT_TRUE(waitForCamera(QStringLiteral("B")));
    gated.release(a);
    // Draining the lane and processing events delivers a's late result, if any; the display must
    // still show B.
    Lanes().queue(Lane::photoDetails).waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(InfoTexts::cameraName(model->info()), QStringLiteral("B")) << "the slow read of a came too late";
}

// Opening a photo of another folder while its read waits behind other work: the panel shows the new photo's
// name and nothing of the photo before, neither its camera, nor its file name, nor its place.
TEST_F(InfoPanelModelTest, WhileAnotherPhotoIsReadOnlyItsNameShows)
{
    // a gets a location, file rows and a histogram, so that each can be checked gone after the
    // folder changes.
    gated.set(a, [&] {
        PhotoInfo info = infoNamed(QStringLiteral("A"), PhotoLocation{48.85831, 2.29441, std::nullopt});
        info.rows = {
            {QStringLiteral("File"), QStringLiteral("a.jpg")}, {QStringLiteral("Type"), QStringLiteral("JPG")}};
        info.histogram.luma = QList<double>(Histogram::kBins, 0.5);
        return info;
    }());
    model->setActive(true);
    gated.release(a);
    ASSERT_TRUE(waitForCamera(QStringLiteral("A")));
    // Advancing by the wait lets PlaceNames ask the geocoder; the answer then gives a's place
    // name.
    clock.advance(PlaceNames::kWaitMilliseconds);
    geocoder->answer(paris());
    ASSERT_EQ(model->place(), QStringLiteral("Paris, France"));

    test::TempDir other;
    const QString c = other.file(QStringLiteral("c.jpg"));
    test::writeBytes(c, QByteArray(64, 'x'));
    gated.set(c, infoNamed(QStringLiteral("C")));
    // c's gate is closed, so its read stays pending while the new folder opens with c current.
    context().loader().load(other.path(), c);
    ASSERT_EQ(browser().current(), c);
    QCoreApplication::processEvents();

    // Until c's read ends, the panel holds the placeholder from readingInfo(c): only a File row
    // with c's name, no camera, location, histogram or place.
    EXPECT_EQ(model->info(), InfoPanelModel::readingInfo(c));
    EXPECT_EQ(model->info().rows, (QList<InfoRow>{{QStringLiteral("File"), QStringLiteral("c.jpg")}}));
    EXPECT_EQ(InfoTexts::cameraName(model->info()), std::nullopt);
    EXPECT_FALSE(model->info().location.has_value());
    EXPECT_TRUE(model->info().histogram.isEmpty());
    EXPECT_FALSE(model->place().has_value());

    gated.release(c);
    ASSERT_TRUE(waitForCamera(QStringLiteral("C")));
}

// A read overtaken before it started is skipped: the photos passed on the way are not read.
TEST_F(InfoPanelModelTest, AReadOvertakenBeforeItStartsIsSkipped)
{
    const QString c = add(QStringLiteral("c.jpg"));
    context().loader().load(dir.path(), a);
    gated.set(a, infoNamed(QStringLiteral("A")));
    gated.set(c, infoNamed(QStringLiteral("C")));
    // Every worker busy, as under load: the reads queue behind this work.
    auto busy = std::make_shared<QSemaphore>();
    auto busyWorkers = std::make_shared<std::atomic<int>>(0);
    const int workers = Lanes().queue(Lane::photoDetails).width();
    for (int i = 0; i < workers; ++i)
        Lanes().queue(Lane::photoDetails).async([busy, busyWorkers] {
            ++*busyWorkers;
            busy->acquire();
        });
    // Frees the busy workers if an assertion ends the test early; after the explicit release
    // below, the extra permits go unused.
    const auto freeWorkers = qScopeGuard([busy, workers] {
        busy->release(workers);
    });
    // The panel is activated only once every worker is blocked, so its reads can only queue.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return *busyWorkers == workers;
        },
        5000));
    model->setActive(true);
    // Two steps move a to b to c before any worker is free, so by the time the queued reads run
    // only c is current.
    context().navigation().next();
    context().navigation().next();
    busy->release(workers);
    ASSERT_EQ(browser().current(), c);
    gated.release(c);
    ASSERT_TRUE(waitForCamera(QStringLiteral("C")));
    // Neither the photo first opened nor the one passed over was ever read.
    EXPECT_EQ(gated.started(a), 0);
    EXPECT_EQ(gated.started(b), 0);
}

TEST_F(InfoPanelModelTest, WithoutACurrentPhotoTheShownInfoStays)
{
    gated.set(a, infoNamed(QStringLiteral("A")));
    model->setActive(true);
    gated.release(a);
    ASSERT_TRUE(waitForCamera(QStringLiteral("A")));
    browser().setPhotos({});
    // With no current photo the key is "#0": an empty path at revision 0.
    EXPECT_EQ(model->metadataKey(), QStringLiteral("#0"));
    QCoreApplication::processEvents();
    // The panel keeps the last info it showed instead of clearing it.
    EXPECT_EQ(InfoTexts::cameraName(model->info()), QStringLiteral("A"));
}

TEST_F(InfoPanelModelTest, PlaceIsLookedUpThenCached)
{
    const PhotoLocation eiffel{48.85831, 2.29441, std::nullopt};
    gated.set(a, infoNamed(QStringLiteral("A"), eiffel));
    gated.set(b, infoNamed(QStringLiteral("B"), PhotoLocation{48.858312, 2.294412, std::nullopt}));
    model->setActive(true);
    gated.release(a);
    ASSERT_TRUE(waitForCamera(QStringLiteral("A")));
    // The key rounds to five decimals: 48.85831,2.29441; b's 48.858312 and 2.294412 round to the
    // same key.
    EXPECT_EQ(model->placeKey(), QStringLiteral("48.85831,2.29441"));
    // No name exists while the lookup waits for its delay.
    EXPECT_EQ(model->place(), std::nullopt) << "Looking up…";

    // b lies on the same five-decimal key: the running lookup goes on, nothing is asked twice.
    context().navigation().next();
    gated.release(b);
    ASSERT_TRUE(waitForCamera(QStringLiteral("B")));
    clock.advance(PlaceNames::kWaitMilliseconds);
    // The single question stands for both photos.
    EXPECT_EQ(geocoder->asked.size(), 1);
    geocoder->answer(paris());
    EXPECT_EQ(model->place(), QStringLiteral("Paris, France"));

    // Back on a: the name comes from the cache as soon as the info is stored, without a lookup.
    gated.set(a, infoNamed(QStringLiteral("A again"), eiffel));
    context().navigation().previous();
    gated.release(a);
    ASSERT_TRUE(waitForCamera(QStringLiteral("A again")));
    EXPECT_EQ(model->place(), QStringLiteral("Paris, France"));
    EXPECT_EQ(geocoder->asked.size(), 1);
}

TEST_F(InfoPanelModelTest, APlaceNobodyKnowsIsUnknownAndAskedAgainLater)
{
    const PhotoLocation sea{30.0, -40.0, std::nullopt};
    gated.set(a, infoNamed(QStringLiteral("A"), sea));
    model->setActive(true);
    gated.release(a);
    ASSERT_TRUE(waitForCamera(QStringLiteral("A")));
    clock.advance(PlaceNames::kWaitMilliseconds);
    // A lookup answered with nothing shows kUnknownPlace instead of staying unset.
    geocoder->answer(std::nullopt);
    EXPECT_EQ(model->place(), InfoPanelModel::kUnknownPlace);

    // The same position read again (a rotation) is not left at "Looking up…": it is asked again.
    gated.set(a, infoNamed(QStringLiteral("A turned"), sea));
    // Setting a's revision to 1 repeats the read of the same position.
    browser().setRevisions({{a, 1}});
    gated.release(a);
    ASSERT_TRUE(waitForCamera(QStringLiteral("A turned")));
    clock.advance(PlaceNames::kWaitMilliseconds);
    // The unknown answer was not kept as final: the same key is asked a second time.
    EXPECT_EQ(geocoder->asked.size(), 2);
}

TEST(InfoTexts, PercentFileLineAndClipping)
{
    // Fractions below 1% show "<1%" (0.004 and 0.0051); others round to whole percents, so 0.125
    // gives 13%.
    const struct {
        double fraction;
        const char *expected;
    } percents[] = {{0.004, "<1%"}, {0.0051, "<1%"}, {0.01, "1%"}, {0.125, "13%"}, {1.0, "100%"}};

    for (const auto &row : percents)
        EXPECT_EQ(InfoTexts::percent(row.fraction), QLatin1String(row.expected)) << row.fraction;

    // The clipping threshold is strictly above 0.005: 0.005 is not clipped, 0.0051 is.
    EXPECT_FALSE(InfoTexts::isClipped(0.005));
    EXPECT_TRUE(InfoTexts::isClipped(0.0051));

    const QList<InfoRow> full{{QStringLiteral("File"), QStringLiteral("a.jpg")},
        {QStringLiteral("Type"), QStringLiteral("JPG")},
        {QStringLiteral("Dimensions"), QStringLiteral("4000 × 6000 (24.0 MP)")},
        {QStringLiteral("Size"), QStringLiteral("4.2 MB")}};
    // fileLine joins Type, the megapixels from Dimensions and Size with a middle dot. Dimensions
    // without a megapixel part are shown whole, and a File row alone gives an empty line.
    EXPECT_EQ(InfoTexts::fileLine(full), QStringLiteral("JPG · 24.0 MP · 4.2 MB"));
    EXPECT_EQ(
        InfoTexts::fileLine({{QStringLiteral("Dimensions"), QStringLiteral("10 × 10")}}), QStringLiteral("10 × 10"));
    EXPECT_EQ(InfoTexts::fileLine({{QStringLiteral("File"), QStringLiteral("a")}}), QString());

    EXPECT_EQ(InfoTexts::ratingText(0), QStringLiteral("No rating"));
    EXPECT_EQ(InfoTexts::ratingText(3), QStringLiteral("★★★"));
    EXPECT_EQ(InfoTexts::altitudeText(-12.4), QStringLiteral("-12 m"));
}

TEST(InfoTexts, MapLinkOnlyOverHttps)
{
    const PhotoLocation tower{48.8584, 2.2945, std::nullopt};
    const QLocale before;
    // With German as the default locale, a locale-aware number format would write 48,858400 and
    // break the query.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // a decimal comma must not leak in

    const struct {
        const char *rule;
        const char *endpoint;
        // Each row pairs an endpoint with the expected URL; only https endpoints with no path of
        // their own and no credentials give a link.
        const char *expected; // empty: no link
    } rows[] = {
        {"the default endpoint",
            "https://www.google.com",
            "https://www.google.com/maps/search/?api=1&query=48.858400,2.294500"},
        {"a trailing slash",
            "https://maps.example.org/",
            "https://maps.example.org/maps/search/?api=1&query=48.858400,2.294500"},
        {"plain http would send the position in the clear", "http://www.google.com", ""},
        {"another scheme", "file:///etc/passwd", ""},
        {"a path of its own", "https://www.google.com/evil", ""},
        {"credentials", "https://user:pw@www.google.com", ""},
        {"not a URL", "not a url", ""},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const std::optional<QUrl> url = InfoTexts::mapUrl(QLatin1String(row.endpoint), tower);
        // A missing URL is compared as an empty string, matching the empty expected text.
        EXPECT_EQ(url ? url->toString() : QString(), QLatin1String(row.expected));
    }
    // Negative coordinates keep their sign and, like positive ones, get six decimals.
    EXPECT_EQ(InfoTexts::mapUrl(QStringLiteral("https://www.google.com"), PhotoLocation{-33.9, -151.2, std::nullopt})
                  ->query(),
        QStringLiteral("api=1&query=-33.900000,-151.200000"));
    // Restores the default locale so later tests are not affected.
    QLocale::setDefault(before);
}

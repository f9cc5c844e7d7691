/*
 * Tests PlaceNames: the degree-minute-second text of a PhotoLocation, the rules format() applies
 * to a placemark, and the wait-cancel-cache cycle of lookup() driven step by step through the
 * fakes. The last test makes one pass through OfflinePlaceGeocoder in real time.
 */
#include "library/PlaceNames.h"

#include "PlaceNameFakes.h"
#include "TestSupport.h"
#include "platform/Lanes.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

using test::FakeClock;
using test::FakeGeocoder;
using test::paris;

struct Answer {
    bool called = false;
    std::optional<QString> name;
};

// The callback keeps a reference, so the Answer must outlive the lookup; called tells an empty
// answer apart from no answer at all.
PlaceNames::Callback recordInto(Answer &answer)
{
    return [&answer](std::optional<QString> name) {
        answer.called = true;
        answer.name = name;
    };
}

} // namespace

TEST(PlaceNames, CoordinateText)
{
    // Example: 48.8583 gives 48°, then 0.8583 × 60 = 51.498, so 51′, then 0.498 × 60 ≈ 29.9, shown
    // as 30″; 2.2945 gives 17.67′ and so 40″.
    const struct {
        const char *rule;
        double latitude, longitude;
        const char *expected;
    } rows[] = {
        {"north and east", 48.8583, 2.2945, "48° 51′ 30″ N\n2° 17′ 40″ E"},
        {"zero is east", 1, 0, "1° 0′ 0″ N\n0° 0′ 0″ E"},
        {"south: 33.9 is slightly below, the seconds round to 60", -33.9, -151.25, "33° 53′ 60″ S\n151° 15′ 0″ W"},
        {"59.5 seconds or more show as 60", 10.99999, 10, "10° 59′ 60″ N\n10° 0′ 0″ E"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // text() puts latitude and longitude on separate lines; negative values take S and W, and
        // a longitude of zero takes E.
        EXPECT_EQ(PhotoLocation({row.latitude, row.longitude, std::nullopt}).text(), QString::fromUtf8(row.expected));
    }
}

TEST(PlaceNames, FormatRules)
{
    Placemark us = paris();
    us.locality = QStringLiteral("Springfield");
    us.administrativeArea = QStringLiteral("Illinois");
    us.country = QStringLiteral("United States");
    us.isoCountryCode = QStringLiteral("US");

    Placemark poi = paris();
    // Surrounding whitespace is trimmed and only the first area of interest appears in the result.
    poi.areasOfInterest = {QStringLiteral(" Eiffel Tower\t"), QStringLiteral("Champ de Mars")};

    Placemark sameAsTown = paris();
    sameAsTown.areasOfInterest = {QStringLiteral("Paris")};

    Placemark cityState = paris();
    cityState.locality = QStringLiteral("Berlin");
    cityState.administrativeArea = QStringLiteral("Berlin");
    cityState.country = QStringLiteral("Germany");
    cityState.isoCountryCode = QStringLiteral("DE");

    Placemark rural;
    rural.subAdministrativeArea = QStringLiteral("Cantal");
    rural.administrativeArea = QStringLiteral("Auvergne-Rhône-Alpes");
    rural.country = QStringLiteral("France");
    rural.isoCountryCode = QStringLiteral("FR");

    Placemark blank;
    // A locality of whitespace only counts as missing, and with no other field set nothing usable
    // remains.
    blank.locality = QStringLiteral("  \t");

    const struct {
        const char *rule;
        Placemark placemark;
        std::optional<QString> expected;
    } rows[] = {
        {"the region is dropped in France", paris(), QStringLiteral("Paris, France")},
        {"the state stays in the US", us, QStringLiteral("Springfield, Illinois, United States")},
        {"a point of interest is the first line", poi, QStringLiteral("Eiffel Tower\nParis, France")},
        {"a point of interest equal to the town goes", sameAsTown, QStringLiteral("Paris, France")},
        {"a region named like its town is kept once", cityState, QStringLiteral("Berlin, Germany")},
        {"without a town the county stands in", rural, QStringLiteral("Cantal, France")},
        {"nothing usable", blank, std::nullopt},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // An unusable placemark yields nullopt rather than an empty string.
        EXPECT_EQ(PlaceNames::format(row.placemark), row.expected);
    }
}

TEST(PlaceNames, LookupsWaitAskOnceAndCache)
{
    auto *geocoder = new FakeGeocoder;
    FakeClock clock;
    // PlaceNames takes ownership of the geocoder; the raw pointer is kept only to read asked and
    // cancels.
    PlaceNames places(std::unique_ptr<PlaceNames::Geocoder>(geocoder), clock.delay());

    const PhotoLocation first{48.85831, 2.29441, std::nullopt};
    const PhotoLocation second{40.7128, -74.0060, std::nullopt};

    // Two lookups 100 ms apart: each waits its own 350 ms.
    Answer a, b;
    places.lookup(first, recordInto(a));
    clock.advance(100);
    places.lookup(second, recordInto(b));
    // Trace: the first lookup is due at 350 ms and the second at 450 ms; at 349 ms nothing has
    // fired, and at 350 ms only the first asks.
    clock.advance(249);
    EXPECT_TRUE(geocoder->asked.isEmpty()) << "nobody asks before 350 ms";
    clock.advance(1);
    ASSERT_EQ(geocoder->asked.size(), 1);
    EXPECT_DOUBLE_EQ(geocoder->asked[0].first, first.latitude);

    // The second, after its wait, cancels the first's running request: the first gets nothing.
    clock.advance(100);
    // At 450 ms the second fires while the first request still runs, so cancelGeocode hands
    // nullopt to the first and nothing is cached for it.
    ASSERT_EQ(geocoder->asked.size(), 2);
    EXPECT_EQ(geocoder->cancels, 1);
    EXPECT_TRUE(a.called);
    EXPECT_EQ(a.name, std::nullopt);
    EXPECT_FALSE(places.cached(first));

    Placemark newYork = paris();
    newYork.locality = QStringLiteral("New York");
    newYork.administrativeArea = QStringLiteral("New York");
    newYork.country = QStringLiteral("United States");
    newYork.isoCountryCode = QStringLiteral("US");
    // Locality and region are both New York, so the name appears once.
    geocoder->answer(newYork);
    EXPECT_EQ(b.name, QStringLiteral("New York, United States"));
    EXPECT_EQ(places.cached(second), QStringLiteral("New York, United States"));

    // A position that agrees to three decimals answers from the cache at once, asking nothing.
    Answer c;
    // Three decimals round 40.71279 and 40.7128 to 40.713, and -74.00551 and -74.0060 to -74.006,
    // so this hits the cache and no wait is scheduled.
    places.lookup(PhotoLocation{40.71279, -74.00551, std::nullopt}, recordInto(c));
    EXPECT_TRUE(c.called);
    EXPECT_EQ(c.name, QStringLiteral("New York, United States"));
    EXPECT_EQ(clock.pending(), 0);
    EXPECT_EQ(geocoder->asked.size(), 2);
}

TEST(PlaceNames, CancelledDuringTheWaitAsksNothing)
{
    auto *geocoder = new FakeGeocoder;
    FakeClock clock;
    PlaceNames places(std::unique_ptr<PlaceNames::Geocoder>(geocoder), clock.delay());

    Answer a;
    const auto task = places.lookup(PhotoLocation{48.8566, 2.3522, std::nullopt}, recordInto(a));
    clock.advance(200);
    // Cancelled at 200 of 350 ms: the callback still runs with nullopt, and the wait ends by 400
    // ms without reaching the geocoder.
    task->cancel();
    clock.advance(200);
    EXPECT_TRUE(a.called);
    EXPECT_EQ(a.name, std::nullopt);
    EXPECT_TRUE(geocoder->asked.isEmpty());

    // A task cancelled while its request runs still receives and caches the name.
    Answer b;
    const auto running = places.lookup(PhotoLocation{48.8566, 2.3522, std::nullopt}, recordInto(b));
    clock.advance(350);
    running->cancel();
    // The same coordinate was never cached by the first task, since it asked nothing, so this
    // answer is the first to fill the cache.
    geocoder->answer(paris());
    EXPECT_EQ(b.name, QStringLiteral("Paris, France"));
    EXPECT_TRUE(places.cached(PhotoLocation{48.8566, 2.3522, std::nullopt}));

    // A placemark with nothing usable caches nothing: the next lookup asks again.
    Answer c;
    places.lookup(PhotoLocation{10, 10, std::nullopt}, recordInto(c));
    clock.advance(350);
    // An empty Placemark formats to nullopt.
    geocoder->answer(Placemark{});
    EXPECT_TRUE(c.called);
    EXPECT_EQ(c.name, std::nullopt);
    EXPECT_FALSE(places.cached(PhotoLocation{10, 10, std::nullopt}));
}

TEST(PlaceNames, OfflineGeocoderOnGeoNames)
{
    // Through the real geocoder, its queue and the timer.
    const Lanes lanes;
    // No delay is passed here, so each lookup waits on the real timer.
    PlaceNames places(std::make_unique<OfflinePlaceGeocoder>(lanes));

    const struct {
        const char *rule;
        PhotoLocation location;
        std::optional<QString> expected;
    } rows[] = {
        {"the centre of Paris", {48.8566, 2.3522, std::nullopt}, QStringLiteral("Paris, France")},
        {"a US town keeps its state",
            {41.8781, -87.6298, std::nullopt},
            QStringLiteral("Chicago, Illinois, United States of America")},
        {"the middle of the Atlantic has no town near", {30.0, -40.0, std::nullopt}, std::nullopt},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        Answer answer;
        places.lookup(row.location, recordInto(answer));
        // qWaitFor runs the event loop so the timer and the Lanes queue can deliver the callback,
        // allowing up to 10 s per row before the assertion fails.
        ASSERT_TRUE(QTest::qWaitFor(
            [&answer] {
                return answer.called;
            },
            10000));
        // The Atlantic row expects the callback to arrive with nullopt, not a timeout.
        EXPECT_EQ(answer.name, row.expected);
    }
}

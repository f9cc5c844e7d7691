/*
 * Test doubles for the place-name lookup: a geocoder that holds one pending completion until the
 * test answers or cancels it, and a clock whose delayed work runs only inside advance(). Tests
 * pass the clock's delay() to PlaceNames, then call advance() and answer() to step through each
 * wait and each request; paris() supplies a ready French placemark.
 */
#pragma once

// A geocoder and a clock the place-name tests drive by hand.

#include "library/PlaceNames.h"

#include <QList>

#include <gtest/gtest.h>

namespace quorl::test
{

// Answers when the test says so, and remembers what it was asked.
class FakeGeocoder : public PlaceNames::Geocoder
{
public:
    QList<std::pair<double, double>> asked;
    int cancels = 0;

    void reverseGeocode(double latitude, double longitude, Completion completion) override
    {
        asked.append({latitude, longitude});
        // Only the latest completion is kept, so a second request before answer() replaces the
        // first one without ever calling it.
        m_running = std::move(completion);
    }

    bool isGeocoding() const override { return bool(m_running); }

    void cancelGeocode() override
    {
        ++cancels;
        // The exchange clears m_running before the call, so isGeocoding() is already false while
        // the completion runs and the completion may start a new request.
        if (auto completion = std::exchange(m_running, nullptr))
            completion(std::nullopt);
    }

    void answer(const std::optional<Placemark> &placemark)
    {
        ASSERT_TRUE(m_running);
        auto completion = std::exchange(m_running, nullptr);
        completion(placemark);
    }

private:
    Completion m_running;
};

// Milliseconds pass only when the test advances them.
class FakeClock
{
public:
    PlaceNames::Delay delay()
    {
        // The lambda captures this, so the clock must outlive any PlaceNames holding this delay.
        return [this](int ms, std::function<void()> work) {
            m_pending.append({m_now + ms, std::move(work)});
        };
    }

    void advance(int ms)
    {
        m_now += ms;
        for (qsizetype i = 0; i < m_pending.size();) {
            if (m_pending[i].first <= m_now) {
                auto work = std::move(m_pending[i].second);
                m_pending.removeAt(i);
                work();
                // The scan restarts at zero because the removal shifts indices and the work may
                // append more; due entries therefore run in list order, not sorted by due time.
                i = 0;
            } else {
                ++i;
            }
        }
    }

    qsizetype pending() const { return m_pending.size(); }

private:
    int m_now = 0;
    QList<std::pair<int, std::function<void()>>> m_pending;
};

inline Placemark paris()
{
    Placemark p;
    p.locality = QStringLiteral("Paris");
    p.administrativeArea = QStringLiteral("Île-de-France");
    p.country = QStringLiteral("France");
    p.isoCountryCode = QStringLiteral("FR");
    return p;
}

} // namespace quorl::test

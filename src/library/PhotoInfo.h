#pragma once

// What the info panel shows of one photo: ready-formatted rows, the position and the histogram. Filled by
// MetadataReader and PlaceNames off the UI thread and only displayed by the panel.

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace quorl
{

// One line of the panel; the label is also its identity.
struct InfoRow {
    QString label;
    QString value;

    bool operator==(const InfoRow &) const = default;
};

// 64 bins per channel and for the luma, each scaled to 0…1, and the share of clipped pixels. The empty
// histogram (no decode) has empty lists and zero fractions.
struct Histogram {
    QList<double> red;
    QList<double> green;
    QList<double> blue;
    QList<double> luma;
    double shadowsClipped = 0; // red, green and blue all below 2
    double highlightsClipped = 0; // any channel at 254 or above

    static constexpr int kBins = 64;

    bool isEmpty() const { return luma.isEmpty(); }

    bool operator==(const Histogram &) const = default;
};

// Where a photo was taken, from its GPS tags.
struct PhotoLocation {
    double latitude = 0; // degrees, south negative
    double longitude = 0; // degrees, west negative
    std::optional<double> altitude; // metres, negative below sea level

    // Two lines of degrees, minutes and seconds: "48° 51′ 30″ N\n2° 17′ 40″ E" (PlaceNames.cpp).
    QString text() const;

    bool operator==(const PhotoLocation &) const = default;
};

struct PhotoInfo {
    QList<InfoRow> rows; // the File section
    QList<InfoRow> shooting; // the Camera section
    QList<InfoRow> credits; // the Credits section
    std::optional<PhotoLocation> location;
    Histogram histogram; // filled by MetadataReader::histogram, not by read
    std::optional<QString> captured; // the capture date and time, formatted for display

    bool operator==(const PhotoInfo &) const = default;
};

} // namespace quorl

Q_DECLARE_METATYPE(quorl::PhotoInfo)

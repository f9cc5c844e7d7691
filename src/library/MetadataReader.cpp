/*
 * Reads a photo's metadata through ImageMetadata and turns it into the formatted rows, location
 * and capture date of a PhotoInfo. Separately, it computes a 64-bin histogram from a small decode.
 * read fetches the tag hash once; then addFileRows, addCameraRows and addCreditRows append to the
 * File, Camera and Credits lists in the order the panel shows them. Tags are read only through the
 * typed readers, so a tag of an unexpected type simply yields no row.
 */
#include "library/MetadataReader.h"

#include "browserstate/BrowserTypes.h"
#include "platform/ByteCount.h"
#include "platform/FileOps.h"
#include "platform/ImageMetadata.h"
#include "platform/PhotoFiles.h"
#include "viewer/ImageLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <cmath>

#include <sys/stat.h>

namespace quorl::MetadataReader
{

std::optional<QDateTime> parseExifDate(const QString &text)
{
    // A fixed format ignores the locale. Any text out of that form, or with an out-of-range field
    // such as month 13, gives an invalid date.
    QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> captureDate(const QString &path)
{
    const std::optional<ImageProperties> properties = ImageMetadata::read(path);
    if (!properties)
        return std::nullopt;
    // The digitized date stands in only when the original is missing, not when it is unreadable.
    const QVariant &value =
        properties->dateTimeOriginal.isValid() ? properties->dateTimeOriginal : properties->dateTimeDigitized;
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return parseExifDate(value.toString());
}

QSize pixelSize(const QString &path)
{
    const std::optional<ImageProperties> properties = ImageMetadata::read(path);
    if (!properties || properties->pixelWidth <= 0 || properties->pixelHeight <= 0)
        return QSize(0, 0);
    // Orientations 5 to 8 turn the image a quarter, so 4000×3000 tagged 6 reports 3000×4000. A
    // missing orientation counts as 1.
    if (properties->orientation.value_or(1) > 4)
        return QSize(properties->pixelHeight, properties->pixelWidth);
    return QSize(properties->pixelWidth, properties->pixelHeight);
}

const QMap<int, QString> &exposurePrograms()
{
    // Built on the first call only. C++ runs this initialization once even when several threads
    // call at the same time.
    static const QMap<int, QString> table{
        {1, QStringLiteral("Manual")},
        {2, QStringLiteral("Program")},
        {3, QStringLiteral("Aperture priority")},
        {4, QStringLiteral("Shutter priority")},
        {5, QStringLiteral("Creative")},
        {6, QStringLiteral("Action")},
        {7, QStringLiteral("Portrait")},
        {8, QStringLiteral("Landscape")},
    };
    return table;
}

const QMap<int, QString> &meteringModes()
{
    static const QMap<int, QString> table{
        {1, QStringLiteral("Average")},
        {2, QStringLiteral("Center-weighted")},
        {3, QStringLiteral("Spot")},
        {4, QStringLiteral("Multi-spot")},
        {5, QStringLiteral("Matrix")},
        {6, QStringLiteral("Partial")},
    };
    return table;
}

QString displayDate(const QDateTime &date)
{
    const QLocale locale;
    // The locale's long date without the weekday and with the month abbreviated: "Feb 29, 2024".
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Removes the weekday token "dddd" together with a following comma or period and spaces.
    // "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", and the next line makes it "MMM d, yyyy".
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // The result is the date, a comma, then the time from shortTime.
    return locale.toString(date.date(), format.trimmed()) + QStringLiteral(", ") + shortTime(locale, date.time());
}

QString shortTime(const QLocale &locale, const QTime &time)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // The seconds with their separator before them, and any fraction after them.
    static const QRegularExpression seconds(QStringLiteral("[:.,]?\\s*ss?(?:[.,]z+)?"));
    // "h:mm:ss AP" becomes "h:mm AP" once trimmed, and "HH:mm:ss.zzz" becomes "HH:mm".
    format.remove(seconds);
    return locale.toString(time, format.trimmed());
}

namespace
{

using Tags = QHash<QString, QVariant>;

// Typed reads of a tag. Numbers convert between integer and floating point only where no value is lost,
// as numbers from the file's metadata do on the original platform; texts and numbers never convert.
std::optional<double> number(const Tags &tags, const char *key)
{
    // A missing key gives an invalid QVariant, which matches neither branch, so absent and wrongly
    // typed tags both give nullopt.
    const QVariant value = tags.value(QLatin1String(key));
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    if (value.typeId() == QMetaType::LongLong)
        return double(value.toLongLong());
    return std::nullopt;
}

std::optional<qint64> integer(const Tags &tags, const char *key)
{
    const QVariant value = tags.value(QLatin1String(key));
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    if (value.typeId() == QMetaType::Double) {
        const double d = value.toDouble();
        // A double passes only when it is whole and below 9e15 in magnitude, where every integer
        // is exact. 200.0 gives 200; 200.5, NaN and infinity give nothing.
        if (std::trunc(d) == d && std::abs(d) < 9.0e15)
            return qint64(d);
    }
    return std::nullopt;
}

std::optional<QString> text(const Tags &tags, const char *key)
{
    const QVariant value = tags.value(QLatin1String(key));
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

// Integer lists: the ISO speed, which some files store as one value.
std::optional<QList<qint64>> integers(const Tags &tags, const char *key)
{
    const QVariant value = tags.value(QLatin1String(key));
    // A single integer is wrapped as a one-element list, so the caller reads first() in both
    // cases.
    if (value.metaType() == QMetaType::fromType<QList<qint64>>())
        return value.value<QList<qint64>>();
    if (value.typeId() == QMetaType::LongLong)
        return QList<qint64>{value.toLongLong()};
    return std::nullopt;
}

// Degrees from the degrees, minutes and seconds EXIF stores (or a single value some writers leave).
std::optional<double> degrees(const Tags &tags, const char *key)
{
    const QVariant value = tags.value(QLatin1String(key));
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    if (value.metaType() == QMetaType::fromType<QList<double>>()) {
        const QList<double> parts = value.value<QList<double>>();
        double result = 0;
        double scale = 1;
        // Sums at most three parts, each divided by a further factor of 60: [48, 51, 30] gives 48
        // + 51/60 + 30/3600 ≈ 48.858. Any parts after the third are ignored.
        for (qsizetype i = 0; i < std::min<qsizetype>(parts.size(), 3); ++i, scale *= 60)
            result += parts[i] / scale;
        // An empty list, or a sum that is not finite, gives nothing.
        if (!parts.isEmpty() && std::isfinite(result))
            return result;
    }
    return std::nullopt;
}

// Spaces and tabs, not line breaks.
QString trimmed(const QString &value)
{
    qsizetype start = 0;
    qsizetype end = value.size();
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t');
    };
    // Two indices close in from both ends. An all-blank value meets in the middle and gives an
    // empty string.
    while (start < end && blank(value[start]))
        ++start;
    while (end > start && blank(value[end - 1]))
        --end;
    return value.mid(start, end - start);
}

std::optional<qint64> fileSize(const QString &path)
{
    struct stat status {
    };

    // Reads the size with stat, without opening the file. A failed stat, such as for a vanished
    // file, leaves out the Size row.
    if (::stat(FileOps::resolvedNativePath(path).constData(), &status) != 0)
        return std::nullopt;
    return qint64(status.st_size);
}

void addFileRows(const QString &path, const ImageDetails &details, QList<InfoRow> &rows)
{
    const QFileInfo file(path);
    rows.append({QStringLiteral("File"), file.fileName()});
    rows.append({QStringLiteral("Type"), PhotoName(path).upperExtension()});

    // Negative sizes clamp to zero, and a zero width leaves out the Dimensions row. Orientations 5
    // to 8 swap the sides, as pixelSize does.
    qint64 width = std::max(0, details.properties.pixelWidth);
    qint64 height = std::max(0, details.properties.pixelHeight);
    if (details.properties.orientation.value_or(1) > 4)
        std::swap(width, height);
    if (width >= 1) {
        // 64-bit: a 100,000-pixel panorama's pixel count does not fit an int.
        const double megapixels = double(width * height) / 1'000'000.0;
        // For 6000 × 4000 this reads "6000 × 4000 (24.0 MP)", the form whose parenthesised part
        // fileLine keeps.
        rows.append({QStringLiteral("Dimensions"),
            QStringLiteral("%1 × %2 (%3 MP)").arg(width).arg(height).arg(QString::asprintf("%.1f", megapixels))});
    }
    if (const auto size = fileSize(path))
        rows.append({QStringLiteral("Size"), ByteCount::fileText(*size)});
    if (details.depth)
        rows.append({QStringLiteral("Bit depth"), QStringLiteral("%1-bit").arg(*details.depth)});
    if (!details.profileName.isEmpty())
        rows.append({QStringLiteral("Color profile"), details.profileName});
}

QString shutterText(double seconds)
{
    if (seconds >= 1)
        return QString::asprintf("%.1f s", seconds);
    // Sub-second times show as a reciprocal. 0.004 s gives "1/250 s", and 0.0031 s gives 1/322.58,
    // shown as "1/323 s".
    const double reciprocal = std::round(1.0 / seconds); // halves away from zero
    // The negated test also rejects NaN, and it keeps the cast to qint64 within range.
    if (!(reciprocal < 9.2e18))
        return {}; // too short to come from any camera: no row
    return QStringLiteral("1/%1 s").arg(qint64(reciprocal));
}

void addCameraRows(const Tags &tags, QList<InfoRow> &rows)
{
    if (const auto model = text(tags, "Exif.Image.Model")) {
        // The make is prefixed only when the trimmed model does not already start with it,
        // ignoring case. Make "ABC" with model "abc 100" shows "abc 100"; with model "Z 9" it
        // shows "ABC Z 9".
        const QString m = trimmed(*model);
        const auto make = text(tags, "Exif.Image.Make");
        QString camera = m;
        if (make) {
            const QString k = trimmed(*make);
            if (!m.toLower().startsWith(k.toLower()))
                camera = k + QLatin1Char(' ') + m;
        }
        rows.append({QStringLiteral("Camera"), camera});
    }
    // EXIF LensModel comes first. XMP aux:Lens is used only when the EXIF tag is absent or is not
    // text.
    std::optional<QString> lens = text(tags, "Exif.Photo.LensModel");
    if (!lens)
        lens = text(tags, "Xmp.aux.Lens");
    if (lens)
        rows.append({QStringLiteral("Lens"), *lens});
    if (const auto focal = number(tags, "Exif.Photo.FocalLength")) {
        QString value = QString::asprintf("%.0f mm", *focal);
        const auto equivalent = integer(tags, "Exif.Photo.FocalLengthIn35mmFilm");
        // The equivalent is added only when positive and at least 1 mm from the real focal length.
        // 50 with 50 gives "50 mm"; 24 with 36 gives "24 mm (36 mm equiv.)".
        if (equivalent && *equivalent >= 1 && std::abs(double(*equivalent) - *focal) >= 1)
            value += QStringLiteral(" (%1 mm equiv.)").arg(*equivalent);
        rows.append({QStringLiteral("Focal length"), value});
    }
    // A zero or negative exposure gives no Shutter row, so shutterText never divides by zero.
    if (const auto exposure = number(tags, "Exif.Photo.ExposureTime"); exposure && *exposure > 0) {
        const QString value = shutterText(*exposure);
        if (!value.isEmpty())
            rows.append({QStringLiteral("Shutter"), value});
    }
    if (const auto f = number(tags, "Exif.Photo.FNumber"))
        rows.append({QStringLiteral("Aperture"), QString::asprintf("ƒ/%.1f", *f)});
    if (const auto iso = integers(tags, "Exif.Photo.ISOSpeedRatings"); iso && !iso->isEmpty())
        rows.append({QStringLiteral("ISO"), QString::number(iso->first())});
    // A bias within ±0.01 EV counts as none. %+ always prints the sign, so 0.33 gives "+0.3 EV".
    if (const auto bias = number(tags, "Exif.Photo.ExposureBiasValue"); bias && std::abs(*bias) > 0.01)
        rows.append({QStringLiteral("Exposure comp."), QString::asprintf("%+.1f EV", *bias)});
    if (const auto program = integer(tags, "Exif.Photo.ExposureProgram")) {
        // Clamping keeps the int cast from wrapping a huge tag value onto a listed key. Values
        // missing from the table give no row.
        const auto it = exposurePrograms().constFind(int(std::clamp<qint64>(*program, -1, 1000)));
        if (it != exposurePrograms().constEnd())
            rows.append({QStringLiteral("Mode"), *it});
    }
    if (const auto metering = integer(tags, "Exif.Photo.MeteringMode")) {
        const auto it = meteringModes().constFind(int(std::clamp<qint64>(*metering, -1, 1000)));
        if (it != meteringModes().constEnd())
            rows.append({QStringLiteral("Metering"), *it});
    }
    // Only bit 0 is read: EXIF sets it when the flash fired.
    if (const auto flash = integer(tags, "Exif.Photo.Flash"))
        rows.append({QStringLiteral("Flash"), (*flash & 1) ? QStringLiteral("Fired") : QStringLiteral("Did not fire")});
    if (const auto balance = integer(tags, "Exif.Photo.WhiteBalance"))
        rows.append(
            {QStringLiteral("White balance"), *balance == 0 ? QStringLiteral("Auto") : QStringLiteral("Manual")});
}

void addCredit(QList<InfoRow> &rows, const char *label, const QString &value)
{
    // A value that is blank after trimming spaces and tabs adds no row.
    const QString t = trimmed(value);
    if (!t.isEmpty())
        rows.append({QLatin1String(label), t});
}

void addCreditRows(const Tags &tags, QList<InfoRow> &rows)
{
    if (const auto software = text(tags, "Exif.Image.Software"))
        addCredit(rows, "Software", *software);
    // A text artist wins even when it is blank: the by-line does not stand in for it then.
    if (const auto artist = text(tags, "Exif.Image.Artist")) {
        addCredit(rows, "Author", *artist);
    } else {
        const QVariant byline = tags.value(QStringLiteral("Iptc.Application2.Byline"));
        if (byline.typeId() == QMetaType::QStringList && !byline.toStringList().isEmpty())
            addCredit(rows, "Author", byline.toStringList().first());
    }
    if (const auto copyright = text(tags, "Exif.Image.Copyright"))
        addCredit(rows, "Copyright", *copyright);
    else if (const auto notice = text(tags, "Iptc.Application2.Copyright"))
        addCredit(rows, "Copyright", *notice);
}

std::optional<PhotoLocation> location(const Tags &tags)
{
    auto latitude = degrees(tags, "Exif.GPSInfo.GPSLatitude");
    auto longitude = degrees(tags, "Exif.GPSInfo.GPSLongitude");
    // A position of exactly 0,0 counts as no position, as does a missing latitude or longitude.
    if (!latitude || !longitude || (*latitude == 0 && *longitude == 0))
        return std::nullopt;
    // Reference letters are compared ignoring case. A missing or different reference leaves the
    // value positive, which means north or east.
    if (text(tags, "Exif.GPSInfo.GPSLatitudeRef").value_or(QString()).toUpper() == QLatin1String("S"))
        *latitude = -*latitude;
    if (text(tags, "Exif.GPSInfo.GPSLongitudeRef").value_or(QString()).toUpper() == QLatin1String("W"))
        *longitude = -*longitude;
    PhotoLocation result{*latitude, *longitude, std::nullopt};
    if (auto altitude = number(tags, "Exif.GPSInfo.GPSAltitude")) {
        // Reference 1 means below sea level. An absent reference compares unequal to 1 and leaves
        // the altitude positive.
        if (integer(tags, "Exif.GPSInfo.GPSAltitudeRef") == 1)
            *altitude = -*altitude;
        result.altitude = altitude;
    }
    return result;
}

} // namespace

PhotoInfo read(const QString &path)
{
    // A failed read returns an empty PhotoInfo, with not even a File row.
    const std::optional<ImageDetails> details = ImageMetadata::readDetails(path, PhotoKind::isRaw(path));
    if (!details)
        return {};
    PhotoInfo info;
    addFileRows(path, *details, info.rows);
    addCameraRows(details->tags, info.shooting);
    addCreditRows(details->tags, info.credits);
    info.location = location(details->tags);
    // Only DateTimeOriginal feeds the panel's date, unlike captureDate, which falls back to
    // DateTimeDigitized.
    if (const auto original = text(details->tags, "Exif.Photo.DateTimeOriginal"))
        if (const auto date = parseExifDate(*original))
            info.captured = displayDate(*date);
    return info;
}

Histogram histogram(const QImage &source)
{
    if (source.isNull() || source.width() < 1 || source.height() < 1)
        return {};
    // What a premultiplied RGBA bitmap drawn from the image holds; a transparent pixel is black there.
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    std::array<qint64, 64> red{}, green{}, blue{}, luma{};
    qint64 shadows = 0;
    qint64 highlights = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int r = line[4 * x];
            const int g = line[4 * x + 1];
            const int b = line[4 * x + 2];
            // Each 8-bit channel drops its low two bits to pick one of 64 bins: values 0–3 go to
            // bin 0, and 252–255 to bin 63.
            ++red[r >> 2];
            ++green[g >> 2];
            ++blue[b >> 2];
            // The Rec. 709 luma weights sum to 1, so l stays within 0–255. The min with 63 only
            // guards rounding.
            const int l = int(0.2126 * r + 0.7152 * g + 0.0722 * b);
            ++luma[std::min(63, l >> 2)];
            // Shadows need all three channels under 2, but highlights need only one at 254 or
            // more, so a pure red pixel counts as a highlight.
            if (r < 2 && g < 2 && b < 2)
                ++shadows;
            if (r >= 254 || g >= 254 || b >= 254)
                ++highlights;
        }
    }
    // Bins 0 and 63 hold the clipped ends; left out of the scale they would flatten every other bin.
    qint64 scale = 1;
    // One shared scale comes from the highest count in bins 1 to 62 across all four series. It
    // starts at 1, so an image that fills only the end bins never divides by zero.
    for (const auto *bins : {&red, &green, &blue, &luma})
        for (int i = 1; i <= 62; ++i)
            scale = std::max(scale, (*bins)[size_t(i)]);
    const auto scaled = [scale](const std::array<qint64, 64> &bins) {
        QList<double> list;
        list.reserve(64);
        for (qint64 count : bins)
            list.append(std::min(1.0, double(count) / double(scale)));
        return list;
    };
    const double pixels = double(qint64(image.width()) * image.height());
    // A 320 × 240 image with 768 pure white pixels gives a highlightsClipped of 768 / 76800 =
    // 0.01.
    return Histogram{scaled(red), scaled(green), scaled(blue), scaled(luma), shadows / pixels, highlights / pixels};
}

Histogram histogram(const QString &path)
{
    const std::optional<QImage> image = ImageLoader::decode(path, kHistogramPixels);
    // A file that does not decode gives the empty Histogram rather than an error.
    return image ? histogram(*image) : Histogram{};
}

} // namespace quorl::MetadataReader

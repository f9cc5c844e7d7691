#include "send/Export.h"

#include "chrome/JobLane.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/FreeName.h"
#include "platform/ImageExport.h"
#include "platform/ImageMetadata.h"
#include "platform/JobWatch.h"
#include "platform/PhotoFiles.h"
#include "send/Backup.h"
#include "send/SendStore.h"
#include "viewer/ImageLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <optional>

#include <unistd.h>

namespace quorl::Export
{

namespace
{

// A photo whose header gives no size is decoded at most this large when no long edge is set.
constexpr int kUnknownSizePixels = 16384;

ImageExport::Type imageType(ExportFormat format)
{
    switch (format) {
    case ExportFormat::jpg:
        return ImageExport::Type::jpeg;
    case ExportFormat::png:
        return ImageExport::Type::png;
    case ExportFormat::tiff:
        return ImageExport::Type::tiff;
    case ExportFormat::heic:
        return ImageExport::Type::heic;
    }
    return ImageExport::Type::jpeg;
}

// Writes bytes to a new file in folder: a hidden temporary first, flushed, then renamed to the first free
// name; never over anything, and nothing left behind on failure.
bool writeNew(
    const QString &folder, const QString &wanted, const QByteArray &bytes, const std::function<bool()> &goesOn)
{
    // The same temporary name for the same wanted name: an export cut short leaves one, and the next export
    // of that photo into the folder removes it.
    QString temp = FileTransfer::tempPath(folder + QLatin1Char('/') + wanted);
    // Open (and so locked) until it has its name: no sweep of the folder takes it for a leftover.
    const FileOps::Fd out(FileOps::createTemporaryOrFresh(&temp));
    if (out.get() < 0)
        return false;
    FileOps::TempFileGuard guard(temp);
    if (!FileOps::writeAll(out.get(), bytes) || ::fsync(out.get()) != 0 || (goesOn && !goesOn()))
        return false;
    // Another program may take the free name between the test and the rename: then take the next one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = FreeName::withSuffix(wanted, FreeName::freeSuffix({wanted}, folder));
        int code = 0;
        if (FileOps::renameNoReplace(temp, QDir(folder).filePath(name), &code)) {
            guard.release();
            return true;
        }
        if (code != EEXIST)
            return false;
    }
    return false;
}

} // namespace

bool one(const QString &photo,
    const QString &folder,
    ExportFormat format,
    double quality,
    int longEdge,
    bool keepMetadata,
    const QString &suffix,
    const std::function<bool()> &goesOn)
{
    const auto properties = ImageMetadata::read(photo);
    if (!properties)
        return false;
    const int longer = std::max(properties->pixelWidth, properties->pixelHeight);
    int size = longer;
    if (longer <= 0)
        size = longEdge > 0 ? longEdge : kUnknownSizePixels;
    else if (longer > 1 && longEdge > 0)
        size = std::min(longer, longEdge);
    const auto image = ImageLoader::decode(photo, std::max(1, size));
    if (!image || image->isNull())
        return false;
    const auto bytes = ImageExport::encode(*image, imageType(format), quality, keepMetadata ? photo : QString());
    if (!bytes)
        return false;
    const QString wanted = PhotoName(photo).base() + suffix + QLatin1Char('.') + toString(format);
    return writeNew(folder, wanted, *bytes, goesOn);
}

Job jobFor(const SendStore &store, const QStringList &photos, const QString &destination)
{
    QString suffix = store.exportSuffix();
    suffix.replace(QLatin1Char('/'), QLatin1Char('-'));
    suffix.replace(QLatin1Char(':'), QLatin1Char('-'));
    return {photos,
        standardizedPath(destination),
        store.exportFormat(),
        store.exportQuality(),
        int(std::clamp<qint64>(store.exportLongEdge(), 0, std::numeric_limits<int>::max())),
        store.exportKeepMetadata(),
        suffix};
}

Outcome run(const Lanes &threads,
    const Job &job,
    JobLane &source,
    JobLane &target,
    const std::shared_ptr<JobWatch> &cancel,
    const std::function<void(int photos)> &photoEnded)
{
    Outcome outcome;
    const std::optional<QList<qint64>> sizes = cancel->run<QList<qint64>>(threads, [photos = job.photos](Strand &) {
        QList<qint64> sizes;
        for (const QString &photo : photos)
            sizes.append(FileOps::regularFileSize(photo).value_or(0));
        return sizes;
    });
    if (!sizes) {
        outcome.stopped = true;
        return outcome;
    }
    qint64 total = 0;
    for (const qint64 size : *sizes)
        total += size;
    source.setTotal(total);
    target.setTotal(total);
    for (qsizetype i = 0; i < job.photos.size(); ++i) {
        if (cancel->isStopped())
            break;

        struct Tried {
            bool ok = false;
            bool nameNotText = false;
        };

        const std::optional<Tried> tried = cancel->run<Tried>(threads, [job, photo = job.photos.at(i)](Strand &strand) {
            strand.writesInto(job.destination);
            if (const Backup::WriteHold hold = Backup::writeHold())
                hold(job.destination + QLatin1Char('/') + QFileInfo(photo).fileName());
            const bool ok = one(
                photo, job.destination, job.format, job.quality, job.longEdge, job.keepMetadata, job.suffix, [&strand] {
                    return strand.goesOn();
                });
            // Nothing reads such a name: the report says why, as the count alone cannot.
            return Tried{ok, !ok && FileOps::isUndecodedName(photo)};
        });
        if (!tried)
            break;
        const bool ok = tried->ok;
        ++(ok ? outcome.exported : outcome.failed);
        outcome.nameNotText = outcome.nameNotText || tried->nameNotText;
        outcome.results.append(ok);
        source.add(sizes->at(i), false);
        target.add(sizes->at(i), !ok);
        if (photoEnded)
            photoEnded(int(outcome.results.size()));
    }
    outcome.stopped = cancel->isStopped();
    return outcome;
}

QString report(const Outcome &outcome, const QString &destination)
{
    QString text;
    if (outcome.failed > 0)
        text = QStringLiteral("Exported ") + QString::number(outcome.exported) + QStringLiteral(", ")
            + QString::number(outcome.failed) + QStringLiteral(" failed")
            + (outcome.nameNotText ? QStringLiteral(": the name isn’t valid text") : QString());
    else
        text = QStringLiteral("Exported ") + QString::number(outcome.exported) + QStringLiteral(" to ")
            + QFileInfo(destination).fileName();
    if (outcome.stopped)
        text += QStringLiteral(" · stopped");
    return text;
}

} // namespace quorl::Export

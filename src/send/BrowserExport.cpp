// The export engine: new image files from photos, decoded upright, scaled down to a long edge, encoded as
// JPEG, PNG, TIFF or HEIC into a folder, one photo at a time on a worker.
#include "model/Browser.h"
#include "chrome/JobProgress.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/ImageExport.h"
#include "platform/ImageMetadata.h"
#include "platform/Sound.h"
#include "send/SendStore.h"
#include "send/SendTypes.h"
#include "send/Transfer.h"
#include "send/TransferState.h"
#include "viewer/ImageLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <unistd.h>

namespace quorl
{

namespace
{

// Seconds the report toast shows once the export ends.
constexpr double kExportReportSeconds = 2.4;
// Seconds the "Exporting…" toast may stay while the work runs; the report toast shown at the end
// follows it.
constexpr double kRunningToastSeconds = 600;
// A photo whose header gives no size is decoded at most this large when no long edge is set.
constexpr int kUnknownSizePixels = 16384;

// Maps the stored format to the encoder's type; a value outside the four cases falls through to
// JPEG.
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

// The name without its last extension; a hidden name's leading dot is no extension.
QString baseName(const QString &fileName)
{
    // lastIndexOf finds the last dot, so "a.b.jpg" gives "a.b"; dot > 0 keeps ".hidden" whole, and
    // a name with no dot (-1) comes back as it is.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

// Writes bytes to a new file in folder: a hidden temporary first, flushed, then renamed to the first free
// name; never over anything, and nothing left behind on failure.
bool writeNew(const QString &folder, const QString &wanted, const QByteArray &bytes)
{
    const QString temp = FileOps::hiddenTempPath(folder, wanted, QStringLiteral(".tmp"));
    // The temporary is created exclusively, so an existing file of that name makes the write fail
    // rather than be overwritten.
    const int fd = FileOps::createExclusive(temp);
    if (fd < 0)
        return false;
    // From here, every return before release() leaves the temporary to the guard; release() at
    // success hands it over to its final name.
    FileOps::TempFileGuard guard(temp);
    qint64 written = 0;
    // write may take only part of the buffer, so the loop resumes from written until all bytes are
    // out; EINTR retries, while an error or a zero-byte write fails.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        written += n;
    }
    // The bytes reach the disk before the rename makes the file visible under its name.
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        return false;
    // Another program may take the free name between the test and the rename: then take the next one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // freeSuffix is asked afresh on each attempt, so a name taken meanwhile yields the next
        // free suffix.
        const QString name = Browser::name(wanted, Browser::freeSuffix({wanted}, folder));
        int code = 0;
        if (FileOps::renameNoReplace(temp, QDir(folder).filePath(name), &code)) {
            guard.release();
            return true;
        }
        // Only a clash of names is retried; any other rename error fails at once, and after 100
        // clashes this photo's export fails.
        if (code != EEXIST)
            return false;
    }
    return false;
}

} // namespace

// Exports one photo by reading its pixel size, decoding it at the target size, encoding it and
// writing it as a new file; false at the first step that fails, before anything is written.
bool Browser::exportOne(const QString &photo,
    const QString &folder,
    ExportFormat format,
    double quality,
    int longEdge,
    bool keepMetadata,
    const QString &suffix)
{
    const auto properties = ImageMetadata::read(photo);
    if (!properties)
        return false;
    // A 6000×4000 photo with longEdge 2048 is decoded at 2048; with longEdge 0 or 8000 it is
    // decoded at 6000, so a photo is never scaled up. An unknown size (0) takes longEdge, else
    // kUnknownSizePixels; a 1-pixel photo stays at 1.
    const int longer = std::max(properties->pixelWidth, properties->pixelHeight);
    int size = longer;
    if (longer <= 0)
        size = longEdge > 0 ? longEdge : kUnknownSizePixels;
    else if (longer > 1 && longEdge > 0)
        size = std::min(longer, longEdge);
    const auto image = ImageLoader::decode(photo, std::max(1, size));
    if (!image || image->isNull())
        return false;
    // Passing the photo's path lets the encoder take metadata from it; an empty path exports
    // pixels only.
    const auto bytes = ImageExport::encode(*image, imageType(format), quality, keepMetadata ? photo : QString());
    if (!bytes)
        return false;
    // "IMG_0001.CR3" with suffix "-web" becomes "IMG_0001-web." followed by the format's name;
    // writeNew may still add a free suffix to that.
    const QString wanted = baseName(QFileInfo(photo).fileName()) + suffix + QLatin1Char('.') + toString(format);
    return writeNew(folder, wanted, *bytes);
}

// The photos a send applies to: picks in m_allPhotos order, the selection, the current photo alone
// (none when there is no current photo), or m_photos for all.
QStringList Browser::urls(SendScope scope) const
{
    switch (scope) {
    case SendScope::picks: {
        QStringList picks;
        for (const QString &photo : m_allPhotos) {
            if (m_flags.value(photo) == Flag::pick)
                picks.append(photo);
        }
        return picks;
    }
    case SendScope::selected:
        return selectedPhotos();
    case SendScope::current:
        return current().isEmpty() ? QStringList() : QStringList{current()};
    case SendScope::all:
        return m_photos;
    }
    return {};
}

QString Browser::title(SendScope scope) const
{
    // urls() is built even for current, whose title shows no count.
    const QString count = QString::number(urls(scope).size());
    switch (scope) {
    case SendScope::picks:
        return QStringLiteral("Picks · ") + count;
    case SendScope::selected:
        return QStringLiteral("Selected · ") + count;
    case SendScope::current:
        return QStringLiteral("This photo");
    case SendScope::all:
        return QStringLiteral("All · ") + count;
    }
    return {};
}

// Exports the photos with the stored format, quality, long edge, metadata choice and suffix: the
// worker exports them one at a time, then the main thread reports the result.
void Browser::export_(const QStringList &photos)
{
    // A second job is never started while one runs.
    if (photos.isEmpty() || m_isTransferring)
        return;
    const SendStore &store = transferState().store();
    const ExportFormat format = store.exportFormat();
    const QString formatName = toString(format).toUpper();
    const int count = int(photos.size());
    QString destination = store.exportFolder().value_or(QString());
    // A stored folder that is unset or no longer a folder is asked for, starting on the desktop;
    // cancelling the dialog ends the export.
    if (destination.isEmpty() || !FileOps::isDirectory(destination)) {
        destination = transferState().askFolder({QStringLiteral("Export"),
            QStringLiteral("Export Here"),
            QStringLiteral("Export ") + QString::number(count) + QLatin1Char(' ')
                + counted(count, QStringLiteral("photo")) + QStringLiteral(" as ") + formatName
                + QStringLiteral(" to…"),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)});
        if (destination.isEmpty())
            return;
    }
    // Cleaned to an absolute path so that it can be compared with the shown folder once the export
    // ends.
    destination = QDir::cleanPath(QFileInfo(destination).absoluteFilePath());
    const double quality = store.exportQuality();
    // A stored long edge outside int range is clamped: a negative one becomes 0 (no limit), a huge
    // one INT_MAX.
    const int longEdge = int(std::clamp<qint64>(store.exportLongEdge(), 0, std::numeric_limits<int>::max()));
    const bool keepMetadata = store.exportKeepMetadata();
    QString suffix = store.exportSuffix();
    // A "/" in the suffix would put a folder into the file name; it and ":" both become "-".
    suffix.replace(QLatin1Char('/'), QLatin1Char('-'));
    suffix.replace(QLatin1Char(':'), QLatin1Char('-'));

    const QString folderName = m_folder.isEmpty() ? QStringLiteral("Photos") : QFileInfo(m_folder).fileName();
    auto source = std::make_shared<JobLane>(folderName, tildePath(m_folder), QStringLiteral("folder"));
    auto target = std::make_shared<JobLane>(QFileInfo(destination).fileName(),
        formatName + QStringLiteral(" · ") + tildePath(destination),
        QStringLiteral("square.and.arrow.up"));
    auto cancel = std::make_shared<ImportCancelFlag>();
    auto *job = new JobProgress(
        JobProgress::Kind::export_, QStringLiteral("photos"), source, target, {}, count, cancel, &transferState());
    transferState().begin(job);
    showToast(QStringLiteral("Exporting ") + QString::number(count) + QStringLiteral(" as ") + formatName
            + QStringLiteral("…"),
        kRunningToastSeconds);

    // The QPointer lets the completion notice that the browser was destroyed while the worker ran.
    const QPointer<Browser> self(this);
    Dispatch::userInitiated().async([=] {
        // Sizes are read before any export, so both lanes know their total from the start; an
        // unreadable photo counts 0.
        QList<qint64> sizes;
        qint64 total = 0;
        for (const QString &photo : photos) {
            sizes.append(fileSize(photo));
            total += sizes.last();
        }
        source->setTotal(total);
        target->setTotal(total);
        int exported = 0;
        int failed = 0;
        for (qsizetype i = 0; i < photos.size(); ++i) {
            // The cancel flag is read before each photo; the photo under way finishes.
            if (cancel->value())
                break;
            const bool ok = exportOne(photos.at(i), destination, format, quality, longEdge, keepMetadata, suffix);
            ++(ok ? exported : failed);
            // source counts the bytes as handled either way; target marks them failed when the
            // export did not succeed.
            source->add(sizes.at(i), false);
            target->add(sizes.at(i), !ok);
        }
        // Read once on the worker so the report can tell that the loop was stopped.
        const bool stopped = cancel->value();
        Dispatch::toMain([=] {
            if (!self)
                return;
            self->transferState().finish();
            // Exporting into the folder being shown reloads it, so the new files appear.
            if (!self->m_folder.isEmpty()
                && QDir::cleanPath(QFileInfo(self->m_folder).absoluteFilePath()) == destination)
                self->reload();
            QString report;
            if (failed > 0) {
                Sound::beep();
                report = QStringLiteral("Exported ") + QString::number(exported) + QStringLiteral(", ")
                    + QString::number(failed) + QStringLiteral(" failed");
            } else {
                report = QStringLiteral("Exported ") + QString::number(exported) + QStringLiteral(" to ")
                    + QFileInfo(destination).fileName();
            }
            // For example "Exported 3, 1 failed · stopped".
            if (stopped)
                report += QStringLiteral(" · stopped");
            self->showToast(report, kExportReportSeconds);
        });
    });
}

} // namespace quorl

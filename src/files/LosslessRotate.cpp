#include "files/LosslessRotate.h"

#include "browserstate/BrowserTypes.h"
#include "metadata/RatingStore.h"
#include "platform/FileOps.h"
#include "platform/ImageSource.h"
#include "platform/OrientationTag.h"
#include "platform/PhotoFiles.h"
#include "viewer/Orientation.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::LosslessRotate
{

namespace
{

bool rotateRaw(const QString &photo, bool clockwise)
{
    int own = 1;
    if (const auto source = ImageSource::open(photo, true))
        own = Orientation::value(*source);
    const int current = RatingStore::readOrientation(RatingStore::sidecarPath(photo)).value_or(own);
    return RatingStore::writeOrientation(turned(current, clockwise), photo);
}

bool rotateInPlace(const QString &photo, bool clockwise)
{
    const QByteArray native = QFile::encodeName(photo);
    // Never through a symlink: the link would be replaced by a file.
    FileOps::Fd in(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));

    struct stat st {
    };

    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    QByteArray bytes;
    if (!FileOps::readAll(in.get(), st.st_size, &bytes))
        return false;
    const std::optional<int> before = OrientationTag::read(bytes);
    if (!before)
        return false;
    const std::optional<QByteArray> after = OrientationTag::written(bytes, turned(*before, clockwise));
    if (!after)
        return false;

    const QString folder = QFileInfo(photo).absolutePath();
    // The photo's own temporary: a turn cut short leaves it under this name, and the next write of this
    // process into the folder (a turn of any photo there, a rating, a copy) removes it.
    const QString temporary = FileOps::temporaryPath(photo, QStringLiteral("rotate"));
    FileOps::Fd out(FileOps::createTemporary(temporary, st.st_mode & 07777));
    if (out.get() < 0)
        return false;
    FileOps::TempFileGuard guard(temporary);
    // The mode again, past the umask; then everything the photo carried besides its bytes.
    if (!FileOps::writeAll(out.get(), *after) || ::fchmod(out.get(), st.st_mode & 07777) != 0)
        return false;
    FileOps::copyExtendedAttributes(in.get(), out.get(), false);
    if (::fsync(out.get()) != 0)
        return false;
    // Replacing the photo is the point here, so this is a plain rename, atomic over the old file; made while
    // the temporary is open and locked, so that no sweep takes it first.
    if (::rename(QFile::encodeName(temporary).constData(), native.constData()) != 0)
        return false;
    guard.release();
    out.close();
    FileOps::syncFolder(folder);
    return true;
}

} // namespace

const QSet<QString> &supported()
{
    return PhotoKind::classic();
}

int turned(int orientation, bool clockwise)
{
    static constexpr std::array<int, 9> right{1, 6, 7, 8, 5, 2, 3, 4, 1};
    static constexpr std::array<int, 9> left{1, 8, 5, 6, 7, 4, 1, 2, 3};
    if (orientation < 1 || orientation > 8)
        return 1;
    return clockwise ? right[size_t(orientation)] : left[size_t(orientation)];
}

bool rotate(const QString &photo, bool clockwise)
{
    if (FileOps::isUndecodedName(photo))
        return false;
    if (PhotoKind::isRaw(photo))
        return rotateRaw(photo, clockwise);
    if (!supported().contains(PhotoName(photo).lowerExtension()))
        return false;
    return rotateInPlace(photo, clockwise);
}

} // namespace quorl::LosslessRotate

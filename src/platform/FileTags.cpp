/*
 * Reads and writes a file's tags in one user extended attribute, never following a symlink (the
 * lgetxattr family). read() hands the attribute's bytes to parse(), and write() stores what
 * format() makes of the list, or removes the attribute when that is empty.
 */
#include "platform/FileTags.h"

#include "platform/FileOps.h"

#include <QFile>

#include <cerrno>

#include <sys/xattr.h>

namespace quorl::FileTags
{

QStringList parse(const QByteArray &value)
{
    QStringList tags;
    // The bound is <= so the text after the last comma is read too: "a,,b," gives segments "a",
    // "", "b", "" and yields ["a", "b"]; an empty value gives one empty segment and no tags.
    for (qsizetype start = 0; start <= value.size();) {
        qsizetype comma = value.indexOf(',', start);
        if (comma < 0)
            comma = value.size();
        // Each name is trimmed, so " a " reads back as "a" and a blank name is dropped.
        QString name = QString::fromUtf8(value.constData() + start, comma - start).trimmed();
        if (!name.isEmpty())
            tags.append(std::move(name));
        start = comma + 1;
    }
    return tags;
}

QByteArray format(const QStringList &tags)
{
    QByteArray out;
    for (const QString &tag : tags) {
        if (tag.isEmpty())
            continue;
        if (!out.isEmpty())
            out.append(',');
        out.append(tag.toUtf8());
    }
    return out;
}

std::optional<QStringList> read(const QString &path)
{
    return read(QFile::encodeName(path).constData());
}

std::optional<QStringList> read(const char *file)
{
    // Most files have no tags or a short list: one call answers them; a longer list asks for its size.
    char small[256];
    const ssize_t got = ::lgetxattr(file, kAttribute, small, sizeof small);
    if (got >= 0)
        return parse(QByteArray::fromRawData(small, qsizetype(got)));
    // ENODATA means the file simply has no tags: an empty list, not a failure.
    if (errno != ERANGE)
        return errno == ENODATA ? std::optional<QStringList>(QStringList()) : std::nullopt;
    // The attribute may grow between the size query and the read when another program tags the file.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::lgetxattr(file, kAttribute, nullptr, 0);
        if (size < 0)
            return errno == ENODATA ? std::optional<QStringList>(QStringList()) : std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t read = ::lgetxattr(file, kAttribute, value.data(), size_t(value.size()));
        if (read >= 0) {
            value.truncate(read);
            return parse(value);
        }
        if (errno != ERANGE)
            return errno == ENODATA ? std::optional<QStringList>(QStringList()) : std::nullopt;
    }
    // Three reads in a row found the attribute grown past the size just asked: no answer.
    return std::nullopt;
}

bool write(const QString &path, const QStringList &tags, int *errorCode)
{
    // Refused before any call: the encoded name would miss the real file.
    if (FileOps::isUndecodedName(path)) {
        if (errorCode)
            *errorCode = EILSEQ;
        return false;
    }
    const QByteArray file = QFile::encodeName(path);
    const QByteArray value = format(tags);
    int rc = 0;
    // An empty list removes the attribute; one already absent (ENODATA) counts as done.
    if (value.isEmpty()) {
        rc = ::lremovexattr(file.constData(), kAttribute);
        if (rc != 0 && errno == ENODATA)
            rc = 0;
    } else {
        // Flags 0: creates the attribute or replaces its whole value.
        rc = ::lsetxattr(file.constData(), kAttribute, value.constData(), size_t(value.size()), 0);
    }
    if (rc != 0 && errorCode)
        *errorCode = errno;
    return rc == 0;
}

} // namespace quorl::FileTags

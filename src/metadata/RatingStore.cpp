#include "metadata/RatingStore.h"

#include "browser/BrowserTypes.h"
#include "files/CloudFiles.h"
#include "platform/FileOps.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorl::RatingStore
{

namespace
{

const QString kRdfNamespace = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString kXmpNamespace = QStringLiteral("http://ns.adobe.com/xap/1.0/");
const QString kTiffNamespace = QStringLiteral("http://ns.adobe.com/tiff/1.0/");

// One property kept in sidecars, with the patterns that find it. Each thread keeps its own compiled
// patterns: the decoder reads orientations on its worker threads while the main thread loads folders.
struct Property {
    QString name; // "xmp:Rating"
    QString prefix; // "xmp"
    QString namespaceUri;
    QRegularExpression strictAttribute; // the stored number is captured as group 2
    QRegularExpression strictElement; // captured as group 1
    QRegularExpression anyAttribute; // any quoted value; the quote is group 1
    QRegularExpression anyElement; // any text content; the element's own attributes are group 1
    QRegularExpression anyMention; // the property's name used as an attribute or element anywhere

    Property(const QString &name, const QString &prefix, const QString &uri, const QString &number)
        : name(name)
        , prefix(prefix)
        , namespaceUri(uri)
    {
        const QString n = QRegularExpression::escape(name);
        // A name glued to a longer one ("myxmp:Rating", "xmp:RatingPercent") is another property.
        const QString start = QStringLiteral("(?<![\\w:.-])");
        strictAttribute.setPattern(start + n + QStringLiteral("\\s*=\\s*([\"'])(") + number + QStringLiteral(")\\1"));
        strictElement.setPattern(QStringLiteral("<") + n + QStringLiteral(">\\s*(") + number + QStringLiteral(")\\s*</")
            + n + QStringLiteral(">"));
        anyAttribute.setPattern(start + n + QStringLiteral("\\s*=\\s*(?:\"[^\"<]*\"|'[^'<]*')"));
        anyElement.setPattern(
            QStringLiteral("<") + n + QStringLiteral("(\\s[^<>]*)?>[^<]*</") + n + QStringLiteral("\\s*>"));
        anyMention.setPattern(start + n + QStringLiteral("(?![\\w.-])"));
    }
};

const Property &rating()
{
    thread_local const Property p(
        QStringLiteral("xmp:Rating"), QStringLiteral("xmp"), kXmpNamespace, QStringLiteral("-?\\d+"));
    return p;
}

const Property &orientation()
{
    thread_local const Property p(
        QStringLiteral("tiff:Orientation"), QStringLiteral("tiff"), kTiffNamespace, QStringLiteral("\\d"));
    return p;
}

QString attribute(const QString &name, const QString &value, QChar quote = QLatin1Char('"'))
{
    return name + QLatin1Char('=') + quote + value + quote;
}

QString header()
{
    return QStringLiteral("<x:xmpmeta ") + attribute(QStringLiteral("xmlns:x"), QStringLiteral("adobe:ns:meta/"))
        + QLatin1Char(' ') + attribute(QStringLiteral("x:xmptk"), QStringLiteral("Quorl")) + QStringLiteral(">\n")
        + QStringLiteral(" <rdf:RDF ") + attribute(QStringLiteral("xmlns:rdf"), kRdfNamespace) + QStringLiteral(">\n");
}

QString freshOrientationBase()
{
    return header() + QStringLiteral("  <rdf:Description ") + attribute(QStringLiteral("rdf:about"), QString())
        + QStringLiteral("/>\n </rdf:RDF>\n</x:xmpmeta>");
}

// Reads the first match of a strict form; the value must parse and pass accept().
template <typename Accept>
std::optional<int> readForm(const QString &text, const QRegularExpression &pattern, int group, Accept accept)
{
    if (!pattern.isValid())
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = match.captured(group).toInt(&ok);
    if (!ok || !accept(value))
        return std::nullopt;
    return value;
}

// The index just past the '>' that ends the start tag whose name ends at `from`; -1 when the tag does not
// end (a truncated file) or another tag begins inside it. Quoted values may hold '>'.
qsizetype startTagEnd(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = text.indexOf(c, i + 1);
            if (close < 0)
                return -1;
            i = close;
        } else if (c == QLatin1Char('>')) {
            return i + 1;
        } else if (c == QLatin1Char('<')) {
            return -1;
        }
    }
    return -1;
}

// Replaces the property wherever it already is, or inserts it as an attribute of the first
// rdf:Description. Never adds a second copy: a mention that cannot be replaced means there is no place.
std::optional<QString> place(const QString &text, const Property &p, const QString &value)
{
    if (const QRegularExpressionMatch m = p.anyAttribute.match(text); m.hasMatch()) {
        const QChar quote = text.at(m.capturedEnd() - 1);
        QString out = text;
        out.replace(m.capturedStart(), m.capturedLength(), attribute(p.name, value, quote));
        return out;
    }
    if (const QRegularExpressionMatch m = p.anyElement.match(text); m.hasMatch()) {
        QString out = text;
        out.replace(m.capturedStart(),
            m.capturedLength(),
            QLatin1Char('<') + p.name + m.captured(1) + QLatin1Char('>') + value + QStringLiteral("</") + p.name
                + QLatin1Char('>'));
        return out;
    }
    if (p.anyMention.match(text).hasMatch())
        return std::nullopt;

    thread_local const QRegularExpression description(QStringLiteral("<rdf:Description(?=[\\s/>])"));
    const QRegularExpressionMatch d = description.match(text);
    if (!d.hasMatch())
        return std::nullopt;
    const qsizetype insertAt = d.capturedEnd();
    const qsizetype tagEnd = startTagEnd(text, insertAt);
    // A packet cut short after its first description would stay broken; it is no place to store anything.
    if (tagEnd < 0 || text.indexOf(QStringLiteral("</rdf:RDF>"), tagEnd) < 0)
        return std::nullopt;
    QString insertion = QLatin1Char(' ') + attribute(p.name, value);
    // The prefix must be declared on this element or an enclosing one; a declaration on some later
    // element does not reach this one, and a second one on the same element would be a duplicate attribute.
    const QString declaration = QStringLiteral("xmlns:") + p.prefix + QLatin1Char('=');
    if (!QStringView(text).left(tagEnd).contains(declaration))
        insertion.prepend(QLatin1Char(' ') + attribute(QStringLiteral("xmlns:") + p.prefix, p.namespaceUri));
    QString out = text;
    out.insert(insertAt, insertion);
    return out;
}

enum class ReadResult { ok, missing, failed };

// The file's UTF-8 text. An initial byte-order mark is kept, so that writing the text back changes nothing
// but the edited property. Folder loading reads thousands of sidecars, so this stays close to the system.
ReadResult readText(const QString &path, QString *text)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a FIFO standing where a sidecar belongs cannot hang the caller.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT && !FileOps::entryExists(path) ? ReadResult::missing : ReadResult::failed;

    struct stat st {
    };

    QByteArray bytes;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // The size is a hint: the file may change while it is read, so read until the end.
        bytes.resize(qsizetype(st.st_size) + 1);
        qsizetype filled = 0;
        for (;;) {
            if (filled == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            filled += n;
        }
        bytes.truncate(filled);
    }
    ::close(fd);
    if (!ok)
        return ReadResult::failed;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    *text = decoder.decode(bytes);
    return decoder.hasError() ? ReadResult::failed : ReadResult::ok;
}

std::optional<QString> readSidecarText(const QString &path)
{
    QString text;
    if (readText(path, &text) != ReadResult::ok)
        return std::nullopt;
    return text;
}

bool inRating(int)
{
    return true;
}

bool inOrientation(int value)
{
    return value >= 1 && value <= 8;
}

} // namespace

QString sidecarPath(const QString &photo)
{
    const qsizetype slash = photo.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = photo.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension.
    if (dot > slash + 1)
        return photo.left(dot) + QStringLiteral(".xmp");
    return photo + QStringLiteral(".xmp");
}

QString freshRatingPacket(int rating)
{
    return header() + QStringLiteral("  <rdf:Description ") + attribute(QStringLiteral("rdf:about"), QString())
        + QStringLiteral("\n    ") + attribute(QStringLiteral("xmlns:xmp"), kXmpNamespace) + QStringLiteral("\n    ")
        + attribute(QStringLiteral("xmp:Rating"), QString::number(rating))
        + QStringLiteral("/>\n </rdf:RDF>\n</x:xmpmeta>\n");
}

std::optional<int> readRating(const QString &text)
{
    const Property &p = rating();
    std::optional<int> value = readForm(text, p.strictAttribute, 2, inRating);
    if (!value)
        value = readForm(text, p.strictElement, 1, inRating);
    if (!value)
        return std::nullopt;
    return std::clamp(*value, 0, 5);
}

std::optional<int> read(const QString &sidecar)
{
    const std::optional<QString> text = readSidecarText(sidecar);
    return text ? readRating(*text) : std::nullopt;
}

QString updating(const QString &text, int rating, bool *placed)
{
    std::optional<QString> out = place(text, RatingStore::rating(), QString::number(rating));
    if (placed)
        *placed = out.has_value();
    return out ? *out : text;
}

bool write(int rating, const QString &photo)
{
    const QString sidecar = sidecarPath(photo);
    QString text;
    switch (readText(sidecar, &text)) {
    case ReadResult::missing:
        text = freshRatingPacket(rating);
        break;
    case ReadResult::failed:
        // Not text we understand: rewriting it would lose what another tool stored.
        return false;
    case ReadResult::ok: {
        bool placed = false;
        text = updating(text, rating, &placed);
        if (!placed)
            return false;
        break;
    }
    }
    return FileOps::atomicWrite(sidecar, text.toUtf8());
}

std::optional<int> readOrientationText(const QString &text)
{
    const Property &p = orientation();
    std::optional<int> value = readForm(text, p.strictAttribute, 2, inOrientation);
    if (!value)
        value = readForm(text, p.strictElement, 1, inOrientation);
    return value;
}

std::optional<int> readOrientation(const QString &sidecar)
{
    const std::optional<QString> text = readSidecarText(sidecar);
    return text ? readOrientationText(*text) : std::nullopt;
}

bool writeOrientation(int value, const QString &photo)
{
    const QString sidecar = sidecarPath(photo);
    QString text;
    switch (readText(sidecar, &text)) {
    case ReadResult::missing:
        text = freshOrientationBase();
        break;
    case ReadResult::failed:
        return false;
    case ReadResult::ok:
        break;
    }
    const std::optional<QString> out = place(text, orientation(), QString::number(value));
    if (!out)
        return false;
    return FileOps::atomicWrite(sidecar, out->toUtf8());
}

std::optional<int> sidecarOrientation(const QString &photo, int fileOrientation)
{
    const QString sidecar = sidecarPath(photo);
    if (!FileOps::entryExists(sidecar))
        return std::nullopt;
    if (CloudFiles::isCloudOnly(sidecar))
        return std::nullopt;
    if (!PhotoKind::isRaw(photo) && fileOrientation != 1)
        return std::nullopt;
    const std::optional<int> value = readOrientation(sidecar);
    if (!value || *value == fileOrientation)
        return std::nullopt;
    return value;
}

} // namespace quorl::RatingStore

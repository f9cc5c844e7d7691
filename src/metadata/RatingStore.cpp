#include "metadata/RatingStore.h"

#include "metadata/QuickRating.h"
#include "platform/CloudFiles.h"
#include "platform/FileOps.h"
#include "platform/PhotoFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cmath>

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

// A property is its namespace and local name; the prefix is whatever the file binds to that namespace.
struct Property {
    QString namespaceUri;
    QString localName;
    QString preferredPrefix;
};

// The statics the sidecar writes use are never destroyed: when the windowing system goes, Qt calls exit() from
// inside, and exit() destroys every static first made after its wait for the queued writes was registered
// before it runs that wait, under the writes still running.
const Property &ratingProperty()
{
    static const Property &p = *new Property{kXmpNamespace, QStringLiteral("Rating"), QStringLiteral("xmp")};
    return p;
}

const Property &orientationProperty()
{
    static const Property &p = *new Property{kTiffNamespace, QStringLiteral("Orientation"), QStringLiteral("tiff")};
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

// One attribute as it is written in a start tag. span starts at the white space before it, so that removing
// the span removes the attribute cleanly and inserting one is the reverse.
struct AttributeText {
    QStringView name;
    qsizetype spanStart = 0, valueStart = 0, valueEnd = 0, spanEnd = 0;
};

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The attributes of the start tag text[start, end). Only called on tags the reader accepted, so the grammar
// is simple: the name, then (white space, name, white space, '=', white space, quoted value)*.
QList<AttributeText> attributesOf(const QString &text, qsizetype start, qsizetype end)
{
    QList<AttributeText> out;
    qsizetype i = start + 1;
    while (i < end && !isSpace(text.at(i)) && text.at(i) != QLatin1Char('/') && text.at(i) != QLatin1Char('>'))
        ++i;
    for (;;) {
        AttributeText a;
        a.spanStart = i;
        while (i < end && isSpace(text.at(i)))
            ++i;
        if (i >= end || text.at(i) == QLatin1Char('/') || text.at(i) == QLatin1Char('>'))
            return out;
        const qsizetype nameStart = i;
        while (i < end && !isSpace(text.at(i)) && text.at(i) != QLatin1Char('='))
            ++i;
        a.name = QStringView(text).mid(nameStart, i - nameStart);
        while (i < end && isSpace(text.at(i)))
            ++i;
        if (i >= end || text.at(i) != QLatin1Char('='))
            return {};
        ++i;
        while (i < end && isSpace(text.at(i)))
            ++i;
        if (i >= end || (text.at(i) != QLatin1Char('"') && text.at(i) != QLatin1Char('\'')))
            return {};
        const qsizetype close = text.indexOf(text.at(i), i + 1);
        if (close < 0 || close >= end)
            return {};
        a.valueStart = i + 1;
        a.valueEnd = close;
        a.spanEnd = i = close + 1;
        out.append(a);
    }
}

std::optional<AttributeText> findAttribute(const QString &text, qsizetype start, qsizetype end, QStringView name)
{
    for (const AttributeText &a : attributesOf(text, start, end)) {
        if (a.name == name)
            return a;
    }
    return std::nullopt;
}

// One place the property occurs.
struct Occurrence {
    bool isElement = false;
    std::optional<QString> value; // as the reader decodes it; none for an element with child elements
    bool editable = false; // the offsets below were found in the text
    qsizetype spanStart = 0, spanEnd = 0; // the attribute with its leading white space, or the whole element
    qsizetype valueStart = 0, valueEnd = 0; // between the quotes, or the element's content
    bool selfClosed = false;
    QString qualifiedName;
    qsizetype ownerStart = 0, ownerEnd = 0; // the start tag that holds the attribute
};

struct Scan {
    bool wellFormed = false; // read to the end without an error; a DTD counts as an error (XMP has none)
    // A file may hold the property more than once (two tools each added theirs). Other tools read the last
    // one in document order, so that is the property's value; an edit changes every one.
    std::optional<Occurrence> property; // the last
    QList<Occurrence> earlier; // the ones before it, in document order
    qsizetype descriptionStart = -1; // the first rdf:Description's start tag
    qsizetype descriptionNameEnd = -1; // just past its qualified name: where a new attribute goes
    QHash<QString, QString> scope; // prefixes in scope on that element, its own declarations included
};

// The start of the start tag that ends at end (just past its '>'), checked against the element's name; -1
// when the text there is not that tag (an element that came out of an entity has no place in the text).
qsizetype tagStart(const QString &text, qsizetype end, QStringView qualifiedName)
{
    if (end <= 0 || end > text.size() || text.at(end - 1) != QLatin1Char('>'))
        return -1;
    // '<' cannot occur inside a well-formed tag, not even in a quoted value.
    const qsizetype start = text.lastIndexOf(QLatin1Char('<'), end - 1);
    if (start < 0 || QStringView(text).mid(start + 1, qualifiedName.size()) != qualifiedName)
        return -1;
    const qsizetype after = start + 1 + qualifiedName.size();
    if (after >= end
        || !(isSpace(text.at(after)) || text.at(after) == QLatin1Char('/') || text.at(after) == QLatin1Char('>')))
        return -1;
    return start;
}

// Reads the text with one XML reader and notes every occurrence of the property, the first rdf:Description
// and the namespaces in scope there. On a reading error the occurrences found before it stand.
Scan scan(const QString &text, const Property &p)
{
    Scan s;
    const auto found = [&s](const Occurrence &o) {
        if (s.property)
            s.earlier.append(*s.property);
        s.property = o;
    };
    // The reader skips a byte-order mark without counting it in its offsets.
    const qsizetype base = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    QXmlStreamReader reader(base ? text.mid(base) : text);
    QList<QXmlStreamNamespaceDeclarations> open;
    int collectingDepth = -1; // the depth of the property's element while its content is read
    Occurrence element;
    QString content;
    bool hasDtd = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            hasDtd = true;
            break;
        case QXmlStreamReader::StartElement: {
            if (collectingDepth >= 0)
                element.value.reset(); // a child element: no simple value
            open.append(reader.namespaceDeclarations());
            const qsizetype end = base + reader.characterOffset();
            const QStringView qualifiedName = reader.qualifiedName();
            const qsizetype start = tagStart(text, end, qualifiedName);
            if (collectingDepth < 0) {
                for (const QXmlStreamAttribute &a : reader.attributes()) {
                    if (a.isDefault() || a.namespaceUri() != p.namespaceUri || a.name() != p.localName)
                        continue;
                    Occurrence o;
                    o.value = a.value().toString();
                    o.qualifiedName = a.qualifiedName().toString();
                    if (start >= 0) {
                        if (const std::optional<AttributeText> t = findAttribute(text, start, end, o.qualifiedName)) {
                            o.editable = true;
                            o.spanStart = t->spanStart;
                            o.spanEnd = t->spanEnd;
                            o.valueStart = t->valueStart;
                            o.valueEnd = t->valueEnd;
                            o.ownerStart = start;
                            o.ownerEnd = end;
                        }
                    }
                    found(o);
                    break;
                }
                if (reader.namespaceUri() == p.namespaceUri && reader.name() == p.localName) {
                    element = Occurrence();
                    element.isElement = true;
                    element.value = QString();
                    element.qualifiedName = qualifiedName.toString();
                    element.editable = start >= 0;
                    element.spanStart = start;
                    element.valueStart = end;
                    collectingDepth = int(open.size());
                    content.clear();
                }
            }
            if (s.descriptionStart < 0 && reader.namespaceUri() == kRdfNamespace
                && reader.name() == QLatin1String("Description") && start >= 0) {
                s.descriptionStart = start;
                s.descriptionNameEnd = start + 1 + qualifiedName.size();
                for (const QXmlStreamNamespaceDeclarations &level : open) {
                    for (const QXmlStreamNamespaceDeclaration &d : level)
                        s.scope.insert(d.prefix().toString(), d.namespaceUri().toString());
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (collectingDepth == int(open.size()))
                content += reader.text();
            break;
        case QXmlStreamReader::EntityReference:
            // An entity the reader could not resolve: the content is not plain text.
            if (collectingDepth >= 0)
                element.value.reset();
            break;
        case QXmlStreamReader::EndElement:
            if (collectingDepth == int(open.size())) {
                const qsizetype end = base + reader.characterOffset();
                element.selfClosed = end == element.valueStart;
                if (element.selfClosed) {
                    element.valueEnd = element.valueStart;
                } else {
                    element.valueEnd = text.lastIndexOf(QLatin1Char('<'), end - 1);
                    element.editable = element.editable && element.valueEnd >= element.valueStart;
                }
                element.spanEnd = end;
                if (element.value)
                    element.value = content;
                found(element);
                collectingDepth = -1;
            }
            if (!open.isEmpty())
                open.removeLast();
            break;
        default:
            break;
        }
    }
    s.wellFormed = !hasDtd && !reader.hasError() && reader.atEnd();
    return s;
}

std::optional<int> orientationValue(QStringView stored)
{
    const QStringView t = stored.trimmed();
    if (t.size() != 1 || t.at(0) < QLatin1Char('1') || t.at(0) > QLatin1Char('8'))
        return std::nullopt;
    return t.at(0).unicode() - '0';
}

std::optional<QString> propertyValue(const QString &text, const Property &p)
{
    const Scan s = scan(text, p);
    if (!s.property)
        return std::nullopt;
    return s.property->value;
}

// A prefix for the property's namespace on the description: one already bound to it there, else the
// preferred one, numbered until it shadows nothing in scope.
QString prefixFor(const Scan &s, const Property &p, bool *declare)
{
    for (auto it = s.scope.cbegin(); it != s.scope.cend(); ++it) {
        if (it.value() == p.namespaceUri && !it.key().isEmpty()) {
            *declare = false;
            return it.key();
        }
    }
    *declare = true;
    QString prefix = p.preferredPrefix;
    for (int n = 1; s.scope.contains(prefix); ++n)
        prefix = p.preferredPrefix + QString::number(n);
    return prefix;
}

// The text with the property set to value (digits, which need no escaping): its value replaced where it
// is, or a new attribute on the first rdf:Description. None when there is no sound place for it; a result is
// always well-formed and reads back the value.
std::optional<QString> place(const QString &text, const Property &p, const QString &value, Edit *edit = nullptr)
{
    const Scan s = scan(text, p);
    if (!s.wellFormed)
        return std::nullopt;
    QString out = text;
    Edit made;
    if (s.property) {
        const QList<Occurrence> all = s.earlier + QList<Occurrence>{*s.property};
        for (const Occurrence &o : all) {
            if (!o.editable || (o.isElement && !o.value))
                return std::nullopt;
        }
        made.before = text.mid(s.property->spanStart, s.property->spanEnd - s.property->spanStart);
        for (const Occurrence &o : s.earlier)
            made.earlier.append(text.mid(o.spanStart, o.spanEnd - o.spanStart));
        // From the last to the first, so that each edit leaves the offsets of the ones before it valid.
        for (auto o = all.crbegin(); o != all.crend(); ++o) {
            if (o->isElement && o->selfClosed)
                out.replace(o->valueStart - 2,
                    2,
                    QLatin1Char('>') + value + QStringLiteral("</") + o->qualifiedName + QLatin1Char('>'));
            else
                out.replace(o->valueStart, o->valueEnd - o->valueStart, value);
        }
    } else {
        if (s.descriptionStart < 0)
            return std::nullopt;
        bool declare = false;
        const QString prefix = prefixFor(s, p, &declare);
        QString insertion = QLatin1Char(' ') + attribute(prefix + QLatin1Char(':') + p.localName, value);
        if (declare) {
            insertion.prepend(QLatin1Char(' ') + attribute(QStringLiteral("xmlns:") + prefix, p.namespaceUri));
            made.declaredPrefix = prefix;
        }
        out.insert(s.descriptionNameEnd, insertion);
    }
    const Scan check = scan(out, p);
    if (!check.wellFormed || !check.property || check.property->value != value)
        return std::nullopt;
    for (const Occurrence &o : check.earlier) {
        if (o.value != value)
            return std::nullopt;
    }
    if (edit)
        *edit = made;
    return out;
}

enum class ReadResult { ok, missing, failed };

// The file's bytes, when it is a regular file within the size limit. Folder loading reads thousands of
// sidecars, so this stays close to the system.
ReadResult readBytes(const QString &path, QByteArray *bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a FIFO standing where a sidecar belongs cannot hang the caller.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT && !FileOps::entryExists(path) ? ReadResult::missing : ReadResult::failed;

    struct stat st {
    };

    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxSidecarBytes;
    if (ok) {
        // The size is a hint: the file may change while it is read, so read until the end, but never
        // past the limit.
        bytes->resize(qsizetype(st.st_size) + 1);
        qsizetype filled = 0;
        for (;;) {
            if (filled == bytes->size()) {
                if (filled > kMaxSidecarBytes) {
                    ok = false;
                    break;
                }
                bytes->resize(std::min<qsizetype>(bytes->size() * 2, kMaxSidecarBytes + 1));
            }
            const ssize_t n = ::read(fd, bytes->data() + filled, size_t(bytes->size() - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            filled += n;
        }
        bytes->truncate(filled);
    }
    ::close(fd);
    return ok ? ReadResult::ok : ReadResult::failed;
}

// The bytes as text, or none when they are not UTF-8. An initial byte-order mark is kept, so that writing
// the text back changes nothing but the edited property.
std::optional<QString> decoded(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The file's UTF-8 text.
ReadResult readText(const QString &path, QString *text)
{
    QByteArray bytes;
    const ReadResult result = readBytes(path, &bytes);
    if (result != ReadResult::ok)
        return result;
    std::optional<QString> decodedText = decoded(bytes);
    if (!decodedText)
        return ReadResult::failed;
    *text = std::move(*decodedText);
    return ReadResult::ok;
}

std::optional<QString> readSidecarText(const QString &path)
{
    QString text;
    if (readText(path, &text) != ReadResult::ok)
        return std::nullopt;
    return text;
}

// The rating and the orientation are both a number in one property: read and placed the same way.
std::optional<int> readNumber(const QString &text, const Property &property, std::optional<int> (*parse)(QStringView))
{
    const std::optional<QString> value = propertyValue(text, property);
    return value ? parse(*value) : std::nullopt;
}

QString updatingNumber(const QString &text, const Property &property, int number, bool *placed)
{
    std::optional<QString> out = place(text, property, QString::number(number));
    if (placed)
        *placed = out.has_value();
    return out ? *out : text;
}

} // namespace

QString sidecarPath(const QString &photo)
{
    return PhotoName(photo).sidecar();
}

QString freshRatingPacket(int rating)
{
    return header() + QStringLiteral("  <rdf:Description ") + attribute(QStringLiteral("rdf:about"), QString())
        + QStringLiteral("\n    ") + attribute(QStringLiteral("xmlns:xmp"), kXmpNamespace) + QStringLiteral("\n    ")
        + attribute(QStringLiteral("xmp:Rating"), QString::number(rating))
        + QStringLiteral("/>\n </rdf:RDF>\n</x:xmpmeta>\n");
}

std::optional<int> ratingValue(QStringView stored)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return int(std::lround(std::clamp(value, 0.0, 5.0)));
}

std::optional<int> readRating(const QString &text)
{
    return readNumber(text, ratingProperty(), ratingValue);
}

std::optional<int> readRatingBytes(QByteArrayView bytes)
{
    // The quick reading answers for the sidecars tools write; anything else goes to the XML reader.
    const QByteArrayView body = bytes.startsWith("\xef\xbb\xbf") ? bytes.sliced(3) : bytes;
    if (body.isValidUtf8()) {
        const QuickRating::Result quick = QuickRating::find(body);
        if (quick.outcome == QuickRating::Outcome::absent)
            return std::nullopt;
        // A number in ASCII, as every tool writes it; anything else is parsed from the reader's text.
        const bool ascii = std::all_of(quick.value.cbegin(), quick.value.cend(), [](char c) {
            return uchar(c) < 0x80;
        });
        if (quick.outcome == QuickRating::Outcome::found && ascii)
            return ratingValue(QString::fromLatin1(quick.value));
    }
    const std::optional<QString> text = decoded(bytes);
    return text ? readRating(*text) : std::nullopt;
}

std::optional<int> read(const QString &sidecar)
{
    QByteArray bytes;
    return readBytes(sidecar, &bytes) == ReadResult::ok ? readRatingBytes(QByteArrayView(bytes)) : std::nullopt;
}

std::optional<int> readAt(int folder, const char *name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    // Sidecars are a few KB: one read into this buffer takes nearly all of them whole. A regular file
    // fills the buffer unless it ends first, so only a full buffer asks for more.
    char first[16 * 1024];
    ssize_t n = 0;
    do {
        n = ::read(fd, first, sizeof first);
    } while (n < 0 && errno == EINTR);
    if (n >= 0 && size_t(n) < sizeof first) {
        ::close(fd);
        return readRatingBytes(QByteArrayView(first, n));
    }
    // Longer: read on, never past the limit (one byte more tells a file that is too large).
    bool ok = n > 0;
    QByteArray bytes(first, ok ? n : 0);
    while (ok) {
        const qsizetype filled = bytes.size();
        if (filled > kMaxSidecarBytes) {
            ok = false;
            break;
        }
        bytes.resize(std::min<qsizetype>(filled * 2, kMaxSidecarBytes + 1));
        do {
            n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        } while (n < 0 && errno == EINTR);
        bytes.truncate(filled + std::max<qsizetype>(n, 0));
        if (n <= 0) {
            ok = n == 0;
            break;
        }
    }
    ::close(fd);
    return ok ? readRatingBytes(QByteArrayView(bytes)) : std::nullopt;
}

QString updating(const QString &text, int rating, bool *placed)
{
    return updatingNumber(text, ratingProperty(), rating, placed);
}

namespace
{

// Every write reads the sidecar, edits it and replaces it: a rating (on the sidecar writer) and a turn of a
// RAW photo (on the rotation queue) must not both start from the same text, or one change is lost.
QMutex &sidecarEdits()
{
    static QMutex &lock = *new QMutex; // never destroyed, as ratingProperty() says
    return lock;
}

} // namespace

namespace
{

// What one write or restore does to its sidecar, worked out from the sidecar's text while the edits' lock
// is held: nothing at all (it fails, or there is nothing to take back), new bytes, or no sidecar.
struct Plan {
    enum class Action { fail, keep, replace, remove };
    Action action = Action::fail;
    QByteArray bytes;
    Edit edit;
};

Plan failing()
{
    return {};
}

Plan replacing(const QString &text, Edit edit = {})
{
    return {Plan::Action::replace, text.toUtf8(), std::move(edit)};
}

Plan planWrite(int rating, const QString &photo)
{
    // A sidecar named after a mangled name would be a stray file that no other tool links to the photo.
    if (FileOps::isUndecodedName(photo))
        return failing();
    QString text;
    Edit edit;
    switch (readText(sidecarPath(photo), &text)) {
    case ReadResult::missing:
        edit.created = true;
        return replacing(freshRatingPacket(rating), edit);
    case ReadResult::failed:
        // Not text we understand: rewriting it would lose what another tool stored.
        return failing();
    case ReadResult::ok:
        break;
    }
    const std::optional<QString> out = place(text, ratingProperty(), QString::number(rating), &edit);
    return out ? replacing(*out, edit) : failing();
}

Plan planRestore(const Edit &edit, const QString &photo)
{
    if (FileOps::isUndecodedName(photo))
        return failing();
    QString text;
    switch (readText(sidecarPath(photo), &text)) {
    case ReadResult::missing:
        // Nothing to take back when there was no sidecar; a rating that was there cannot come back exactly.
        return edit.created ? Plan{Plan::Action::keep, {}, {}} : failing();
    case ReadResult::failed:
        return failing();
    case ReadResult::ok:
        break;
    }
    const Scan s = scan(text, ratingProperty());
    if (!s.wellFormed)
        return failing();
    if (edit.created && s.property && s.property->value) {
        bool isNumber = false;
        const int stored = s.property->value->toInt(&isNumber);
        // Still only the packet the rating created: the undo takes the file away again.
        if (isNumber && text == freshRatingPacket(stored))
            return {Plan::Action::remove, {}, {}};
    }
    if (!s.property)
        return edit.before.isEmpty() ? Plan{Plan::Action::keep, {}, {}} : failing();
    // Every occurrence the write changed gets its own text back; a file that holds another number of them
    // now was changed since, and cannot be put back exactly.
    if (s.earlier.size() != edit.earlier.size())
        return failing();
    const QList<Occurrence> all = s.earlier + QList<Occurrence>{*s.property};
    const QStringList befores = edit.earlier + QStringList{edit.before};
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!all.at(i).editable || (i > 0 && all.at(i).spanStart < all.at(i - 1).spanEnd))
            return failing();
    }
    const Occurrence &o = *s.property;
    QString out = text;
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        out.replace(all.at(i).spanStart, all.at(i).spanEnd - all.at(i).spanStart, befores.at(i));
    if (edit.before.isEmpty() && !edit.declaredPrefix.isEmpty() && !o.isElement) {
        // The declaration went in with the attribute, on the same tag; it goes again unless something
        // written since uses the prefix.
        const qsizetype ownerEnd = o.ownerEnd - (o.spanEnd - o.spanStart);
        const QString name = QStringLiteral("xmlns:") + edit.declaredPrefix;
        if (const std::optional<AttributeText> d = findAttribute(out, o.ownerStart, ownerEnd, name)) {
            QString without = out;
            without.remove(d->spanStart, d->spanEnd - d->spanStart);
            if (scan(without, ratingProperty()).wellFormed)
                out = std::move(without);
        }
    }
    const Scan check = scan(out, ratingProperty());
    if (!check.wellFormed)
        return failing();
    if (edit.before.isEmpty())
        return check.property.has_value() ? failing() : replacing(out);
    if (!check.property || check.earlier.size() != edit.earlier.size())
        return failing();
    const QList<Occurrence> back = check.earlier + QList<Occurrence>{*check.property};
    for (qsizetype i = 0; i < back.size(); ++i) {
        const Occurrence &b = back.at(i);
        if (!b.editable || QStringView(out).mid(b.spanStart, b.spanEnd - b.spanStart) != befores.at(i))
            return failing();
    }
    return replacing(out);
}

// Carries out a plan at once, with its own flush.
bool carryOut(const Plan &plan, const QString &sidecar)
{
    switch (plan.action) {
    case Plan::Action::fail:
        return false;
    case Plan::Action::keep:
        return true;
    case Plan::Action::remove:
        return QFile::remove(sidecar);
    case Plan::Action::replace:
        return FileOps::atomicWrite(sidecar, plan.bytes);
    }
    return false;
}

// Sidecars replaced per shared flush: enough that a flush costs little per file, few enough that the
// temporaries held open stay far below the descriptor limit.
constexpr qsizetype kSidecarsPerFlush = 256;

} // namespace

std::optional<Edit> write(int rating, const QString &photo)
{
    const QMutexLocker edits(&sidecarEdits());
    const Plan plan = planWrite(rating, photo);
    if (!carryOut(plan, sidecarPath(photo)))
        return std::nullopt;
    return plan.edit;
}

bool restore(const Edit &edit, const QString &photo)
{
    const QMutexLocker edits(&sidecarEdits());
    return carryOut(planRestore(edit, photo), sidecarPath(photo));
}

QList<Changed> writeAll(const QList<Change> &changes)
{
    QList<Changed> results(changes.size());
    qsizetype next = 0;
    while (next < changes.size()) {
        // The lock is let go between batches, so that a turn waits for one batch at most.
        const QMutexLocker edits(&sidecarEdits());
        FileOps::AtomicWriteBatch batch;
        QList<qsizetype> staged; // the change of each staged write
        // The sidecars a restore took away, by folder: a removal reaches the disk with its folder's flush as a
        // rename does, and is told as unconfirmed as one when that flush fails.
        QHash<QString, QList<qsizetype>> removed;
        const auto commit = [&] {
            for (auto folder = removed.cbegin(); folder != removed.cend(); ++folder) {
                if (FileOps::syncFolder(folder.key()))
                    continue;
                for (const qsizetype change : folder.value())
                    results[change].unconfirmed = true;
            }
            removed.clear();
            const QList<FileOps::AtomicWriteBatch::Committed> committed = batch.commit();
            for (qsizetype i = 0; i < committed.size(); ++i) {
                Changed &result = results[staged[i]];
                switch (committed[i]) {
                case FileOps::AtomicWriteBatch::Committed::flushed:
                    break;
                case FileOps::AtomicWriteBatch::Committed::unconfirmed:
                    // In place: its undo is what puts the old sidecar back.
                    result.unconfirmed = true;
                    break;
                case FileOps::AtomicWriteBatch::Committed::failed:
                    result.done = false;
                    result.edit.reset();
                    break;
                }
            }
            staged.clear();
        };
        for (; next < changes.size() && batch.size() < kSidecarsPerFlush; ++next) {
            const Change &change = changes[next];
            const QString sidecar = sidecarPath(change.photo);
            // Two photos of one name share a sidecar: the second reads what the first wrote.
            if (batch.holds(sidecar))
                commit();
            const Plan plan =
                change.restore ? planRestore(*change.restore, change.photo) : planWrite(change.rating, change.photo);
            Changed &result = results[next];
            if (plan.action == Plan::Action::replace) {
                result.done = batch.stage(sidecar, plan.bytes);
                if (result.done)
                    staged.append(next);
            } else {
                result.done = carryOut(plan, sidecar);
                if (result.done && plan.action == Plan::Action::remove)
                    removed[QFileInfo(sidecar).path()].append(next);
            }
            if (result.done && !change.restore)
                result.edit = plan.edit;
        }
        commit();
    }
    return results;
}

QString updatingOrientation(const QString &text, int orientation, bool *placed)
{
    return updatingNumber(text, orientationProperty(), orientation, placed);
}

std::optional<int> readOrientationText(const QString &text)
{
    return readNumber(text, orientationProperty(), orientationValue);
}

std::optional<int> readOrientation(const QString &sidecar)
{
    const std::optional<QString> text = readSidecarText(sidecar);
    return text ? readOrientationText(*text) : std::nullopt;
}

bool writeOrientation(int value, const QString &photo)
{
    const QMutexLocker edits(&sidecarEdits());
    if (FileOps::isUndecodedName(photo))
        return false;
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
    const std::optional<QString> out = place(text, orientationProperty(), QString::number(value));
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

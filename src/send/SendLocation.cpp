/*
 * Turns registered folders to and from the JSON text the settings keep, and answers what one
 * location shows as its title and whether its folder is there. encodeLocations builds the array by
 * hand through appendJsonString so members keep a fixed order and every string is escaped the same
 * way. decodeLocations reads it back with QJsonDocument and rejects the whole list at the first
 * malformed element. readLocations and saveLocations wrap the two around one setting key.
 */
#include "send/SendLocation.h"

#include "platform/Defaults.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <array>

namespace quorl
{

namespace
{

// Member names in stored order; member(0) to member(3) index them, so decoding looks up the same
// spellings encoding writes.
constexpr std::array<const char16_t *, 4> kMembers{u"id", u"name", u"path", u"enabled"};

QString member(int index)
{
    return QString::fromUtf16(kMembers[size_t(index)]);
}

// Braceless and upper-cased, the one form written; parsing accepts either case and QUuid compares
// by value, so case never splits ids.
QString canonical(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// The 36-character form only (any case): braces or other spellings QUuid would take are no UUID here.
std::optional<QUuid> parseUuid(const QString &text)
{
    static const QString zero = QStringLiteral("00000000-0000-0000-0000-000000000000");
    if (text.size() != 36)
        return std::nullopt;
    // fromString reports failure as a null id, so a null result is kept only when the text itself
    // spells the null id.
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != zero)
        return std::nullopt;
    return id;
}

} // namespace

void appendJsonString(QByteArray &out, const QString &text)
{
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'/':
            out += "\\/";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20)
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')).toLatin1();
            else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                out += text.mid(i++, 2).toUtf8(); // a character beyond the first plane, whole
            else
                out += QString(c).toUtf8();
        }
    }
    out += '"';
}

SendLocation SendLocation::forFolder(const QString &path, const QString &name)
{
    return {QUuid::createUuid(), name, path, true};
}

SendLocation SendLocation::forChosenFolder(const QString &folder)
{
    // cleanPath drops a trailing slash so fileName finds the last segment: "/Volumes/Card/" gives
    // "Card", while "/" gives an empty name and the path stands in.
    const QString path = QDir::cleanPath(folder);
    const QString name = QFileInfo(path).fileName();
    return forFolder(path, name.isEmpty() ? path : name);
}

QString SendLocation::title() const
{
    // Only spaces and tabs count as blank; a name with any other character is returned as stored,
    // untrimmed.
    QString trimmed = name;
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == u'\t'))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == u'\t'))
        trimmed.chop(1);
    if (!trimmed.isEmpty())
        return name;
    // The fallback is the cleaned path's last segment; "/" and a path without a slash come back
    // whole.
    QString folder = QDir::cleanPath(path);
    const qsizetype slash = folder.lastIndexOf(u'/');
    return slash < 0 || folder == QStringLiteral("/") ? folder : folder.mid(slash + 1);
}

bool SendLocation::isConnected() const
{
    return !path.isEmpty() && FileOps::isDirectory(path);
}

QByteArray encodeLocations(const QList<SendLocation> &locations)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < locations.size(); ++i) {
        const SendLocation &location = locations.at(i);
        if (i > 0)
            out += ',';
        out += "{\"id\":";
        appendJsonString(out, canonical(location.id));
        out += ",\"name\":";
        appendJsonString(out, location.name);
        out += ",\"path\":";
        appendJsonString(out, location.path);
        out += ",\"enabled\":";
        out += location.enabled ? "true" : "false";
        out += '}';
    }
    out += ']';
    return out;
}

std::optional<QList<SendLocation>> decodeLocations(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<SendLocation> list;
    // An empty array decodes to an empty list, not none; a single non-object element fails the
    // whole list.
    for (const QJsonValue &item : doc.array()) {
        if (!item.isObject())
            return std::nullopt;
        const QJsonObject object = item.toObject();
        SendLocation location;
        const QJsonValue id = object.value(member(0));
        // An absent or null id gets a fresh id on each decode, so such an entry's id changes with
        // every read until the list is saved again.
        if (id.isUndefined() || id.isNull()) {
            location.id = QUuid::createUuid();
        } else {
            // A non-string id, or text not in the 36-character form, fails the whole list, not
            // just this entry.
            const auto parsed = id.isString() ? parseUuid(id.toString()) : std::nullopt;
            if (!parsed)
                return std::nullopt;
            location.id = *parsed;
        }
        const QJsonValue name = object.value(member(1));
        const QJsonValue path = object.value(member(2));
        if (!name.isString() || !path.isString())
            return std::nullopt;
        location.name = name.toString();
        location.path = path.toString();
        const QJsonValue enabled = object.value(member(3));
        if (enabled.isUndefined() || enabled.isNull())
            location.enabled = true;
        else if (enabled.isBool())
            location.enabled = enabled.toBool();
        else
            return std::nullopt;
        list.append(location);
    }
    return list;
}

std::optional<QList<SendLocation>> readLocations(const Defaults &defaults, const SettingKey<QString> &key)
{
    const auto text = key.stored(defaults);
    // An absent key gives none without decoding; present but malformed text gives none from
    // decodeLocations.
    if (!text)
        return std::nullopt;
    return decodeLocations(text->toUtf8());
}

void saveLocations(Defaults &defaults, const SettingKey<QString> &key, const QList<SendLocation> &locations)
{
    key.write(defaults, QString::fromUtf8(encodeLocations(locations)));
}

} // namespace quorl

#pragma once

#include "platform/SettingKey.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace quorl
{

class Defaults;

// A registered folder: a copy or move destination, or a backup location of the send or import lists.
struct SendLocation {
    QUuid id;
    QString name; // free text, may be blank
    QString path; // absolute folder path
    bool enabled = true; // ticked; only backup lists use it

    // A new location for a chosen folder: a new id, ticked.
    static SendLocation forFolder(const QString &path, const QString &name = {});
    // A new location for a folder the user picked, named as the file manager shows the folder (the root,
    // which has no name of its own, by its path).
    static SendLocation forChosenFolder(const QString &folder);

    // The name as stored unless it is blank (spaces and tabs only), else the folder's own name.
    QString title() const;

    // Evaluated at every call: the path exists and is a folder (an unmounted volume is not connected).
    bool isConnected() const;

    bool operator==(const SendLocation &) const = default;
};

// The stored form of a location list: a UTF-8 JSON array of {"id", "name", "path", "enabled"} objects,
// compact, members in that order, every "/" escaped, ids in the canonical upper-case form. Reading
// gives none for anything but such an array: a missing or non-text "name" or "path", an "id" that is
// not a UUID or an "enabled" that is not a Boolean fails the whole list. An absent or null "id" reads as a
// new id, an absent or null "enabled" as ticked; other members are ignored.
QByteArray encodeLocations(const QList<SendLocation> &locations);
// A JSON string as the stored lists write it: UTF-8, every "/" escaped.
void appendJsonString(QByteArray &out, const QString &text);
std::optional<QList<SendLocation>> decodeLocations(const QByteArray &json);

// A location list stored under key (as its JSON text); none when the key is absent or does not decode.
// Reading never writes: an unreadable list keeps its stored text until the list is next saved.
std::optional<QList<SendLocation>> readLocations(const Defaults &defaults, const SettingKey<QString> &key);
void saveLocations(Defaults &defaults, const SettingKey<QString> &key, const QList<SendLocation> &locations);

} // namespace quorl

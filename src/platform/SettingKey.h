#pragma once

// One settings key: its stored name, its type and its documented default, declared once (in the header of the
// subsystem that owns the key) and read and written only through that declaration. A stored value of another
// type reads as the default, as does an absent one; keys without a default (dates of the last check, an
// optional folder) use stored(), which gives no value instead.
//
//     inline constexpr SettingKey<bool> kAutoAdvance{"autoAdvance", true};
//     inline const SettingKey<QString> kExportSuffix{"exportSuffix", QStringLiteral("-export")};
//     if (kAutoAdvance.read(defaults)) ...
//     kAutoAdvance.write(defaults, false);
//
// Keys of literal types (bool, numbers) are constexpr; text, list and date keys are inline const.

#include "platform/Defaults.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

namespace quorl
{

template <typename T> struct SettingKey {
    const char *name;
    T fallback{};

    QString key() const { return QLatin1StringView(name); }

    // The stored value when it has this key's type; none when absent or of another type.
    std::optional<T> stored(const Defaults &defaults) const
    {
        if constexpr (std::is_same_v<T, bool>)
            return defaults.boolean(key());
        else if constexpr (std::is_integral_v<T>) {
            const auto value = defaults.integer(key());
            return value ? std::optional<T>(T(*value)) : std::nullopt;
        } else if constexpr (std::is_floating_point_v<T>)
            return defaults.number(key());
        else if constexpr (std::is_same_v<T, QString>)
            return defaults.string(key());
        else if constexpr (std::is_same_v<T, QStringList>)
            return defaults.stringList(key());
        else if constexpr (std::is_same_v<T, QDateTime>)
            return defaults.date(key());
        else {
            static_assert(std::is_same_v<T, QJsonValue>, "SettingKey: unsupported type");
            return defaults.json(key());
        }
    }

    // The stored value, or the documented default.
    T read(const Defaults &defaults) const { return stored(defaults).value_or(fallback); }

    void write(Defaults &defaults, const T &value) const
    {
        if constexpr (std::is_same_v<T, QStringList>)
            defaults.setStringList(key(), value);
        else if constexpr (std::is_same_v<T, QDateTime>)
            defaults.setDate(key(), value);
        else if constexpr (std::is_same_v<T, QString>)
            defaults.setString(key(), value);
        else if constexpr (std::is_same_v<T, QJsonValue>)
            defaults.setJson(key(), value);
        else if constexpr (std::is_same_v<T, bool>)
            defaults.setBool(key(), value);
        else if constexpr (std::is_integral_v<T>)
            defaults.setInteger(key(), qint64(value));
        else
            defaults.setNumber(key(), double(value));
    }

    void remove(Defaults &defaults) const { defaults.remove(key()); }

    bool matches(const QString &changedKey) const { return changedKey == QLatin1StringView(name); }
};

} // namespace quorl

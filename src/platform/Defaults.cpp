#include "platform/Defaults.h"

#include "platform/FileOps.h"
#include "platform/Lanes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace quorl
{

namespace
{

// Dates have no JSON type: they are kept as {"date": ISO-8601 with milliseconds} so that a text
// someone stored under a date key never reads as a date.
const QString kDateMember = QStringLiteral("date");

// waitMs: how long a write waits for another writer to let go of the file's temporary; then the last write
// (last) takes one of its own, and every other one fails. A failure is logged when it differs from the last
// write's (lastError), not at every try again.
bool writeFile(const QString &path, const QByteArray &bytes, int waitMs, bool last, int lastError, int *errorCode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool written = last ? FileOps::atomicWriteLast(path, bytes, waitMs, errorCode)
                              : FileOps::atomicWrite(path, bytes, errorCode, waitMs);
    if (!written && *errorCode != lastError)
        qWarning("Quorl: cannot write settings file %s: %s", qPrintable(path), std::strerror(*errorCode));
    return written;
}

} // namespace

Defaults::Defaults(const QString &filePath, QObject *parent)
    : Defaults(filePath, Timing(), parent)
{
}

Defaults::Defaults(const QString &filePath, const Timing &timing, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_timing(timing)
{
    load();
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(m_timing.saveIntervalMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &Defaults::saveInBackground);
}

Defaults::~Defaults()
{
    flush();
}

QString Defaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quorl/settings.json");
}

void Defaults::load()
{
    QFile file(m_filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable now, maybe not later: never overwrite what we could not read.
        qWarning("Quorl: cannot read settings file %s", qPrintable(m_filePath));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // Keep the damaged file for the user instead of silently replacing it with defaults.
        QString aside = m_filePath + QStringLiteral(".corrupt");
        for (int n = 2; FileOps::entryExists(aside); ++n)
            aside = m_filePath + QStringLiteral(".corrupt-%1").arg(n);
        if (!FileOps::renameNoReplace(m_filePath, aside))
            qWarning("Quorl: cannot keep damaged settings file %s aside", qPrintable(m_filePath));
        qWarning("Quorl: settings file was damaged; kept as %s, starting with defaults", qPrintable(aside));
        return;
    }
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        m_values.insert(it.key(), it.value());
}

QByteArray Defaults::contents() const
{
    QJsonObject object;
    QReadLocker locker(&m_lock);
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void Defaults::saveSoon()
{
    ++m_changes;
    // Not restarted by later changes: a stream of them (a dragged slider) is written every interval. A write
    // on its way looks for the changes made meanwhile when it ends.
    if (!m_saveTimer.isActive() && !m_writing)
        m_saveTimer.start(m_timing.saveIntervalMs);
}

void Defaults::saveInBackground()
{
    if (!unsaved() || m_writing)
        return;
    m_writing = true;
    // One writer for every store: writes of one file land in the order they were made.
    Lanes::queue(Lane::settingsWrites)
        .async([this, path = m_filePath, bytes = contents(), change = m_changes, disk = m_disk] {
            int code = 0;
            const bool ok = writeFile(path, bytes, m_timing.heldWaitMs, false, disk->error, &code);
            if (ok)
                disk->written = change;
            disk->error = ok ? 0 : code;
            // The store is still there to hear of it: it waits for its writes as it goes (flush()).
            QMetaObject::invokeMethod(this, &Defaults::written, Qt::QueuedConnection);
        });
}

void Defaults::written()
{
    m_writing = false;
    const int error = m_disk->error;
    // What the write did not take, or could not write, goes in the next one. Asked for before the failure is
    // told: the alert that tells it waits for the user, and the tries go on meanwhile.
    if (unsaved() && !m_saveTimer.isActive())
        m_saveTimer.start(error == 0 ? m_timing.saveIntervalMs : m_timing.retryMs);
    if (error == 0) {
        m_told = false;
    } else if (error != EBUSY && !m_told) {
        m_told = true;
        Q_EMIT writeFailed(error, false);
    }
}

bool Defaults::flush()
{
    m_saveTimer.stop();
    Lanes::queue(Lane::settingsWrites).waitForDone();
    m_writing = false;
    if (!unsaved())
        return true;
    // A writer that kept the file through the last try is not waited for again.
    const int wait = m_disk->error == EBUSY ? 0 : m_timing.heldWaitMs;
    const quint64 change = m_changes;
    int code = 0;
    if (writeFile(m_filePath, contents(), wait, true, 0, &code)) {
        m_disk->written = change;
        m_disk->error = 0;
        m_told = false;
        return true;
    }
    m_disk->error = code;
    m_told = true;
    // Told once: quitting flushes again as the store goes.
    if (m_toldLost != change) {
        m_toldLost = change;
        Q_EMIT writeFailed(code, true);
    }
    return false;
}

QJsonValue Defaults::object(const QString &key) const
{
    QReadLocker locker(&m_lock);
    return m_values.value(key, QJsonValue(QJsonValue::Undefined));
}

bool Defaults::contains(const QString &key) const
{
    QReadLocker locker(&m_lock);
    return m_values.contains(key);
}

std::optional<bool> Defaults::boolean(const QString &key) const
{
    const QJsonValue v = object(key);
    if (v.isBool())
        return v.toBool();
    return std::nullopt;
}

std::optional<QString> Defaults::string(const QString &key) const
{
    const QJsonValue v = object(key);
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

std::optional<double> Defaults::number(const QString &key) const
{
    const QJsonValue v = object(key);
    if (v.isDouble())
        return v.toDouble();
    return std::nullopt;
}

std::optional<qint64> Defaults::integer(const QString &key) const
{
    const QJsonValue v = object(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<QStringList> Defaults::stringList(const QString &key) const
{
    const QJsonValue v = object(key);
    if (!v.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &item : v.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

std::optional<QDateTime> Defaults::date(const QString &key) const
{
    const QJsonValue v = object(key);
    if (!v.isObject())
        return std::nullopt;
    const QJsonValue text = v.toObject().value(kDateMember);
    if (!text.isString())
        return std::nullopt;
    QDateTime date = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QJsonValue> Defaults::json(const QString &key) const
{
    const QJsonValue v = object(key);
    if (v.isUndefined())
        return std::nullopt;
    return v;
}

bool Defaults::boolReading(const QString &key) const
{
    const QJsonValue v = object(key);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString()) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0;
    }
    return false;
}

void Defaults::setObject(const QString &key, const QJsonValue &value)
{
    {
        QWriteLocker locker(&m_lock);
        if (value.isUndefined())
            m_values.remove(key);
        else
            m_values.insert(key, value);
    }
    saveSoon();
    Q_EMIT changed(key);
}

void Defaults::setStringList(const QString &key, const QStringList &value)
{
    setObject(key, QJsonArray::fromStringList(value));
}

void Defaults::setDate(const QString &key, const QDateTime &value)
{
    setObject(key, QJsonObject{{kDateMember, value.toUTC().toString(Qt::ISODateWithMs)}});
}

void Defaults::remove(const QString &key)
{
    setObject(key, QJsonValue(QJsonValue::Undefined));
}

} // namespace quorl

#pragma once

#include "platform/FileOps.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QReadWriteLock>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

namespace quorl
{

// The user's preferences: one typed key/value store persisted as JSON. Changes are held at once and reach
// the file off the UI thread, those that come within a short interval in one write; the last one is written
// when the store goes (at the end of main() for the application's), so none is lost. A write that fails (another
// writer holds the file, a full disk) is tried again a little later until one succeeds, with every change made
// meanwhile; the last write takes a temporary of its own past another writer that keeps the file's. Typed
// reads give "absent" for a value of another type, so each caller applies its documented default. Reads are
// safe from any thread; writes happen on the main thread.
class Defaults : public QObject
{
    Q_OBJECT
public:
    // How long a change waits for others to join its write.
    static constexpr int kSaveIntervalMs = 300;
    // How long after a failed write the next one is tried.
    static constexpr int kRetryMs = 2000;

    // The store's clock: the times above, and how long a write waits for another writer of the file to let go.
    // Tests shorten it; the application keeps these.
    struct Timing {
        int saveIntervalMs = kSaveIntervalMs;
        int retryMs = kRetryMs;
        int heldWaitMs = FileOps::kHeldWaitMs;
    };

    // The file lives at filePath; it is read once here. A file that cannot be parsed is kept aside
    // next to it with a ".corrupt" suffix and the store starts empty.
    explicit Defaults(const QString &filePath, QObject *parent = nullptr);
    Defaults(const QString &filePath, const Timing &timing, QObject *parent = nullptr);
    ~Defaults() override;

    // $XDG_CONFIG_HOME/Quorl/settings.json
    static QString standardFilePath();

    QString filePath() const { return m_filePath; }

    // The stored value as it is; undefined when absent.
    QJsonValue object(const QString &key) const;
    bool contains(const QString &key) const;

    std::optional<bool> boolean(const QString &key) const; // a JSON Boolean only
    std::optional<QString> string(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const; // a number with no fraction
    std::optional<QStringList> stringList(const QString &key) const; // an array of texts only
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<QJsonValue> json(const QString &key) const; // structured data (arrays, objects)

    // The lenient Boolean reading that a plain "is it on" check uses: a Boolean, a non-zero number,
    // or the text "true"/"yes"/a non-zero number; everything else, absent included, is false.
    bool boolReading(const QString &key) const;

    void setObject(const QString &key, const QJsonValue &value);

    void setBool(const QString &key, bool value) { setObject(key, value); }

    void setString(const QString &key, const QString &value) { setObject(key, value); }

    void setNumber(const QString &key, double value) { setObject(key, value); }

    void setInteger(const QString &key, qint64 value) { setObject(key, value); }

    void setStringList(const QString &key, const QStringList &value);
    void setDate(const QString &key, const QDateTime &value);

    void setJson(const QString &key, const QJsonValue &value) { setObject(key, value); }

    void remove(const QString &key);

    // False when the last write to disk failed (the values are still held in memory, and written later).
    bool lastWriteSucceeded() const { return m_disk->error == 0; }

    // Writes what is held now, here and at once, after any write still on its way: at quit, and before
    // another reader of the file. False when what is held could not be written (writeFailed() told why).
    bool flush();

Q_SIGNALS:
    // After every assignment of the key, also of an equal value, and after remove().
    void changed(const QString &key);

    // The file could not be written, for the reason errorCode (an errno) gives: once while writes keep
    // failing, as the changes are kept and tried again (final false), and once by flush() when what it held
    // could not be written at all (final true). Another writer holding the file is no failure: it is waited
    // for.
    void writeFailed(int errorCode, bool final);

private:
    // What the writes have done, shared with the writer's thread.
    struct Disk {
        std::atomic<quint64> written = 0; // the last change on the disk
        std::atomic<int> error = 0; // errno of the last write; 0 when it succeeded
    };

    void load();
    QByteArray contents() const;

    bool unsaved() const { return m_changes != m_disk->written; }

    void saveSoon();
    void saveInBackground();
    void written();

    QString m_filePath;
    const Timing m_timing; // never changes: the writer's thread reads it too
    mutable QReadWriteLock m_lock;
    QHash<QString, QJsonValue> m_values;
    std::shared_ptr<Disk> m_disk = std::make_shared<Disk>();
    QTimer m_saveTimer;
    quint64 m_changes = 0; // counts every change
    bool m_writing = false; // a write is on its way
    bool m_told = false; // writeFailed() was sent for the failure that lasts
    quint64 m_toldLost = 0; // the last change flush() told was lost
};

} // namespace quorl

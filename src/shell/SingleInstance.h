#pragma once

// One Quorl per user session: the first process listens on a local socket in the user's runtime folder,
// and a later launch hands its items to it and ends, so that opening photos from the file manager while
// Quorl runs shows them in the running window.
//
// Safe form: the socket and its lock live in a folder only the user can write to (checked: owned by the
// user, writable by nobody else), the socket itself is user-only, a connecting peer must run as the same
// user (SO_PEERCRED), a message is bounded in size and time, and only absolute paths of existing entries
// are passed on.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace quorl
{

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        first, // this process is the running instance: it holds the lock and listens
        another, // another instance holds the lock: hand the items to it
        alone, // no safe place to meet (or the socket could not be made): run on without hand-offs
    };

    static constexpr qint64 kMaxMessageBytes = 1 << 20;
    static constexpr int kReceiveTimeoutMs = 5000;

    // folder holds the socket and its lock; by default the user's runtime folder ($XDG_RUNTIME_DIR).
    explicit SingleInstance(const QString &folder = defaultFolder(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();

    QString socketPath() const;

    // Decides the role once; later calls answer the same.
    Role claim();

    // Hands the items to the running instance and waits for it to take them; true when it did. Blocks up to
    // timeoutMs: called at start, before any window exists, by a process that ends right after.
    bool handOff(const QStringList &items, int timeoutMs = 5000);

    // The items of a hand-off that are opened: absolute paths of existing entries, cleaned; others dropped.
    static QStringList acceptedPaths(const QStringList &paths);

    // The folder is fit to meet in: a real folder (no symlink), owned by this user, writable by no one else.
    static bool isPrivateFolder(const QString &folder);

Q_SIGNALS:
    // A later launch handed these over (possibly none: it was started without items).
    void itemsReceived(const QStringList &paths);

private:
    void accept();
    void read(QLocalSocket *socket);

    QString m_folder;
    std::optional<Role> m_role;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace quorl

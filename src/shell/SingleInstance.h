#pragma once

// One Quorl per user session: the first process listens on a local socket in the user's runtime folder,
// and a later launch hands its items to it and ends, so that opening photos from the file manager while
// Quorl runs shows them in the running window. Only an instance that answers takes them: it answers that it
// heard them, and opens them once the later launch, having heard that answer in time, says so; a launch that
// heard nothing in time runs on its own, and what a frozen instance reads later it drops. An instance that
// ends lets go of the socket and the lock first, so that a launch meanwhile starts a Quorl of its own.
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
    // timeoutMs: called at start, before any window exists, by a process that ends right after. False when the
    // instance did not answer in time, which then drops the items whenever it reads them.
    bool handOff(const QStringList &items, int timeoutMs = 5000);

    // The instance ends: it no longer listens and lets go of the lock, so that a launch from now on is the
    // first of its own; a hand-off under way is dropped, and its launch runs on its own.
    void release();

    // The items of a hand-off that are opened: absolute paths, cleaned; others dropped. Nothing is looked at
    // here (a path may lie on a share asleep): the opener looks at each off the UI thread.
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

#pragma once

#include "platform/FileOps.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <sys/types.h>

namespace quorl::Trash
{

// A file or folder moved into a freedesktop.org trash: where it is now, its .trashinfo record, and
// where it came from.
struct Item {
    QString trashedPath;
    QString infoPath;
    QString originalPath;
};

// Moves path into the trash of its own filesystem: the home trash ($XDG_DATA_HOME/Trash) when it
// lives on the home's filesystem, else $topdir/.Trash/$uid (when the admin made .Trash sticky) or
// $topdir/.Trash-$uid. The file is renamed, never copied, so its bytes and extended attributes stay.
// nullopt when nothing was moved; error then says why.
std::optional<Item> moveToTrash(const QString &path, QString *error = nullptr);

// Moves many files into the trash, as moveToTrash() does each, paying for what they share once: which trash
// holds a disk's files and that its folders are there is found at the first file of that disk, and the
// deletion date is written out once a second. One mover serves one batch on one thread.
class Mover
{
public:
    Mover() = default;

    // The moments of a move at which a kill leaves something behind in the Trash.
    enum class Moment {
        // A disk that makes no file without a name: the record has taken its name and holds nothing yet.
        named,
        // The record is whole and the file has not moved.
        claimed,
    };

    // at(moment, path) runs at each moment of path's move: a test stops there, as a kill at that moment would.
    explicit Mover(std::function<void(Moment, const QString &path)> at)
        : m_at(std::move(at))
    {
    }

    // The first file of each disk's Trash also clears what an earlier batch cut short left there of Quorl's:
    // a record whose file never arrived.
    std::optional<Item> move(const QString &path, QString *error = nullptr);

private:
    // The batch's journal in one Trash: made at its first record, held while the batch runs, removed with it.
    class Journal
    {
    public:
        explicit Journal(const QString &trash);
        ~Journal();
        Journal(const Journal &) = delete;
        Journal &operator=(const Journal &) = delete;

        // Names the record, by the file it is, before it takes recordName; false with errorCode when it cannot.
        bool note(const FileOps::FileIdentity &id, const QByteArray &recordName, int *errorCode);

        // Names recordName before a record is made under it, on a disk where a file has no identity before its
        // name: the record is named by the file it is once made.
        bool noteAboutToName(const QByteArray &recordName, int *errorCode)
        {
            return note(FileOps::FileIdentity{}, recordName, errorCode);
        }

    private:
        QString m_folder;
        QByteArray m_path;
        int m_fd = -1;
    };

    struct Target {
        QString trash;
        QString topdir; // empty for the home trash: .trashinfo then holds an absolute path
        std::shared_ptr<Journal> journal;
        // The disk makes files of no name (O_TMPFILE); asked at its first record.
        bool unnamedRecords = true;
    };

    // The Trash for a file of device, found at its first file; null when none can be used.
    Target *targetFor(dev_t device, const QString &path);
    QByteArray deletionDate();

    QString m_homeTrash;
    std::optional<dev_t> m_homeDevice;
    QHash<dev_t, Target> m_targets;
    qint64 m_dateSecond = -1;
    QByteArray m_date;
    std::function<void(Moment, const QString &path)> m_at;
};

// Puts a trashed item back at its original path (never replacing an entry there) and removes its
// .trashinfo. False when the item is gone from the trash or the original name is taken.
bool restore(const Item &item, QString *error = nullptr);

// The .trashinfo text for a path: percent-encoded path (absolute, or relative to a topdir trash's
// volume) and the local deletion time.
QByteArray infoText(const QString &pathInInfo, const QDateTime &deletion);

} // namespace quorl::Trash

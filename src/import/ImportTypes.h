#pragma once

// The values the import's state publishes and its work hands back: sources, plan items, results.

#include "import/MediaFile.h"
#include "send/Backup.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

// Where an import takes its files from: a mounted camera card or a folder the user chose.
struct ImportSource {
    QString url; // the volume's root for a card, the chosen folder otherwise; also the identity
    QString name; // the volume's or folder's name: the "{CARD}" token and the source lane's title
    bool isCard = false; // only cards are searched by their camera folders and ejected

    bool operator==(const ImportSource &) const = default;
};

// One planned destination: the source file, the library folder it goes to and its path below that folder.
struct ImportItem {
    MediaFile file;
    QString root; // the video folder for a video, else the photo folder
    QString relative; // from the patterns, numbered when the path was taken
    // Skipping is on and the same file (FileMatch::sameFile) already lies at the pattern path or at one of
    // its numbered names before the first free one, which relative then names: not copied.
    bool alreadyImported = false;

    bool operator==(const ImportItem &) const = default;
};

// What became of one import backup location in a run.
struct BackupResult {
    QString name; // the location's title
    bool connected = false; // false: it took no part in the run, for the reason skip gives
    int copied = 0;
    int alreadyThere = 0;
    int failed = 0;
    BackupSkip skip = BackupSkip::none; // its folder was missing, or is the library or on the source; noAnswer
                                        // with connected: it took part, then its disk stopped answering

    bool operator==(const BackupResult &) const = default;
};

// The result of one import run.
struct ImportSummary {
    int photos = 0; // copied into the library
    int videos = 0;
    int skipped = 0; // already imported
    int failed = 0;
    QStringList failures; // the first 20: the file's name, ": " and why
    qint64 bytes = 0; // of the copied files
    QSet<QString> photoFolders; // folders that received photos
    QSet<QString> videoFolders;
    QList<BackupResult> backups; // locations taking part in list order, then the skipped ones (a folder
                                 // listed twice is named once)
    bool cancelled = false;
    bool ejected = false;
    std::optional<QString> ejectError;
    double seconds = 0; // start to complete summary, backups and eject included
};

} // namespace quorl

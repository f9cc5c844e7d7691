#pragma once

// What comes before an import: the card watch, the choice of a source, its scan in the background and the
// plan that says where each file goes and which are already in the library. It writes the import's state;
// the import window and the tray menu call it.

#include "import/ImportTypes.h"
#include "platform/FileMatch.h"
#include "platform/Lanes.h"

#include <QHash>
#include <QObject>

#include <functional>

namespace quorl
{

class ImportSettings;
class ImportState;
class Shell;
class VolumeMonitor;

class ImportPlanner : public QObject
{
    Q_OBJECT
public:
    ImportPlanner(ImportState &state,
        ImportSettings &settings,
        VolumeMonitor &volumes,
        Shell &shell,
        const Lanes &lanes,
        QObject *parent = nullptr);

    // Lists the mounted camera cards, then follows mounts and unmounts for the rest of the run; later calls
    // do nothing. A card mounted while the settings ask for it becomes the source and brings the import
    // window to the front, except during an import.
    void startWatching();

    // Lists the cards again in the background (the volumes are never touched on the main thread); the
    // state's cards change only when the list differs.
    void refreshCards();

    // Makes the source current and scans it; refused while importing.
    void select(const ImportSource &source);

    // Drops the source and everything scanned or planned from it; a running scan's result is dropped.
    void clearSource();

    // After an import: clears the summary and scans the same source again.
    void importMore();

    // Asks for a folder (Shell::chooseFolder) and makes it the source; refused while importing, and nothing
    // when the user cancels.
    void chooseFolder();

    // Scans the current source in the background; without a source it does nothing.
    void scan();

    // Builds the plan from the files and the current settings; a plan shown while a planning setting
    // changes is made again. Main thread: it reads the attributes of the library's entries, never their
    // bytes; pairs of one name and size go to a worker that compares their bytes (FileMatch::sameContent(),
    // ImportState::checking()), whose answers plan again.
    void replan();

private:
    // A card file and a library file of one name and size.
    struct ByteCheck {
        QString source;
        QString destination;
        FileMatch::Stamp sourceStamp;
        FileMatch::Stamp destinationStamp;
        QString key() const;
    };

    // Where the files go and whether the files already there are looked for: the settings and the source's
    // name, taken on the main thread so that a worker can plan with them too.
    struct Destinations {
        QString photoRoot;
        QString videoRoot;
        QString folderPattern;
        QString namePattern;
        QString card;
        bool skipImported = false;

        QString root(const MediaFile &file) const;
        QString pattern(const MediaFile &file) const;
    };

    // What a scan found: the files, and the answers of the byte checks made while it listed them.
    struct Scan {
        QList<MediaFile> files;
        QList<NotImportable> notImportable;
        QHash<QString, bool> answers; // ByteCheck::key() → same bytes
    };

    Destinations destinations() const;
    void checkBytes(const QList<ByteCheck> &checks);
    // Lists the source on this worker and, where imported files are skipped, has the fan-out's parts compare
    // the samples of the files that lie at their first destination with their name, size and time already while
    // it lists; the listing is the fan-out's last part.
    static void scanSource(const QString &url,
        bool isCard,
        const Destinations &where,
        const std::function<void(int)> &progress,
        const FanOut<ImportPlanner, Scan> &parts);
    // The checks of the files whose first destination holds a file of their size and time (worker threads).
    static QList<ByteCheck> likelyDuplicates(const QList<MediaFile> &files, const Destinations &where);
    // Each pair's answer, with the samples of the next pairs on their way while it compares one. Stamps taken
    // by a plan (planned) are taken again first, and a pair whose file changed since gets none; stamps just
    // taken on this worker are not (worker threads).
    static QHash<QString, bool> compareBytes(const QList<ByteCheck> &checks, bool planned);
    void probeCards(std::function<void(ImportPlanner &)> then);
    void volumeMounted(const QString &volume);
    void volumeUnmounted(const QString &volume);

    ImportState &m_state;
    ImportSettings &m_settings;
    VolumeMonitor &m_volumes;
    Shell &m_shell;
    const Lanes &m_lanes;
    Latest m_scans;
    Latest m_checks;
    QHash<QString, bool> m_byteChecks; // ByteCheck::key() → same bytes, for the files of this scan
    bool m_watching = false;
};

} // namespace quorl

#pragma once

#include "FakeDesktop.h"
#include "RecordingShell.h"
#include "TestSupport.h"
#include "chrome/Activity.h"
#include "import/ImportPlanner.h"
#include "import/ImportRunner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "library/FolderTree.h"
#include "platform/Defaults.h"
#include "platform/Lanes.h"
#include "platform/Sound.h"
#include "platform/VolumeMonitor.h"
#include "send/Connections.h"
#include "shell/AppWindows.h"

#include <QDateTime>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QStringList>

#include <memory>

namespace quorl::test
{

// Makes a folder, with its parents, below root; returns its path.
QString makeFolder(const QString &root, const QString &relative);

// A JPEG whose EXIF block holds the given date texts (nullptr leaves a tag out).
bool writeJpegWithDates(const QString &path, const char *original, const char *digitized = nullptr);

// A folder standing in for a camera card, root/"media"/name, holding "DCIM/100CANON" with three photos of
// 7 Dec 2026 and a video (dated by its file); returns its path.
QString cameraCard(const QString &root, const QString &name);

// The mounted volumes as a test sets them: folders standing in for mount points. check() on the monitor
// stands for the system's mount notification.
class FakeVolumes
{
public:
    FakeVolumes();

    VolumeMonitor &monitor() { return *m_monitor; }

    void set(const QStringList &volumes);

private:
    struct Shared {
        QMutex lock;
        QStringList volumes;
    };

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::unique_ptr<VolumeMonitor> m_monitor;
};

// Makes every library copy of the runner wait for a release of go, so that a test sees the import while it runs.
inline void holdCopies(ImportRunner &runner, QSemaphore &go)
{
    runner.setCopier(
        [&go](const QString &source, const QString &destination, bool skip, const FileTransfer::Step &step) {
            go.acquire();
            return ImportWork::watchedCopy(source, destination, skip, step);
        });
}

// An import on its own settings file and fake volumes, with its own job registry, folder tree and shell.
struct ImportFixture {
    TempDir dir;
    Defaults defaults{dir.file("settings.json")};
    ImportSettings settings{defaults};
    FakeVolumes volumes;
    FakeDesktop desktop;
    AppWindows windows;
    Activity activity{desktop, windows};
    Lanes lanes;
    FolderTree folders{lanes.looks()};
    Connections connections{lanes};
    RecordingShell shell;
    Sound sound;
    ImportState state;
    ImportPlanner planner{state, settings, volumes.monitor(), shell, lanes};
    ImportRunner runner{state, planner, settings, lanes, activity, folders, shell, desktop, sound};

    void holdCopies(QSemaphore &go) { test::holdCopies(runner, go); }
};

} // namespace quorl::test

#pragma once

// The import itself and what follows it: the run of a ready plan on a worker with its job and lanes, the
// summary, the eject, and the ways to the imported files. It writes the import's state; the import window,
// its summary and the tray menu call it.

#include "import/ImportWork.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace quorl
{

class Activity;
class FolderTree;
class ImportPlanner;
class ImportSettings;
class Lanes;
class Desktop;
class ImportState;
class JobProgress;
class Shell;
class Sound;

class ImportRunner : public QObject
{
    Q_OBJECT
public:
    ImportRunner(ImportState &state,
        ImportPlanner &planner,
        ImportSettings &settings,
        const Lanes &lanes,
        Activity &activity,
        FolderTree &folders,
        Shell &shell,
        Desktop &desktop,
        Sound &sound,
        QObject *parent = nullptr);

    // Starts the import of the ready plan: the new items are copied into the library while every item then
    // in the library is backed up to each active, connected backup location. Nothing without work to do.
    // When it ends the summary is published and the import window asks for the user's attention.
    void startImport();

    // Ejects the card source now (the summary's button); beeps when that fails.
    void ejectNow();

    // Opens the imported photos in the browser, else the first video folder in the file manager.
    void openInQuorl();

    // Shows the folders that received files in the file manager.
    void showInFileManager();

    // Replaces the udisks2 eject (tests).
    void setEjector(ImportWork::Ejector ejector) { m_ejector = std::move(ejector); }

    // Wraps the library copies of a run (tests that stop a run at a given file).
    void setCopier(ImportWork::Copier copier) { m_copier = std::move(copier); }

Q_SIGNALS:
    // An import put photos into photoFolder and these folders inside it (standardized paths).
    void photoFoldersChanged(const QString &photoFolder, const QStringList &folders);
    // "Open in Quorl": the folder the imported photos went to should open in the main window's grid.
    void openFolderRequested(const QString &folder);

private:
    void finish(const ImportSummary &summary, JobProgress *job);

    ImportState &m_state;
    ImportPlanner &m_planner;
    ImportSettings &m_settings;
    const Lanes &m_lanes;
    Activity &m_activity;
    FolderTree &m_folders;
    Shell &m_shell;
    Desktop &m_desktop;
    Sound &m_sound;
    ImportWork::Ejector m_ejector;
    ImportWork::Copier m_copier;
};

} // namespace quorl

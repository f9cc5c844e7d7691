#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace quorl
{

class Connections;
class ImportBackupEditor;
class ImportPlanner;
class ImportRunner;
class ImportSettings;
class ImportState;
class Shell;
class SymbolLabel;
class ImportSummaryView;
class PanelHeader;
class PatternExample;
class PatternRow;
class ProgressPanel;
class SettingsRow;
class SourceRow;

// The import window's content, one of three faces by the import's phase: the setup (what to import,
// where to, how, and the Import button), the progress panel while an import runs, and the summary after
// it. It keeps no state of its own: everything is read from the import's state and the settings, and every edit
// goes to them at once.
class ImportView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSetupWidth = 1000;

    ImportView(ImportState &state,
        ImportPlanner &planner,
        ImportRunner &runner,
        ImportSettings &settings,
        Connections &connections,
        Shell &shell,
        QWidget *parent = nullptr);

    // What the parts show now, as a user reads them.
    QList<SourceRow *> sourceRows() const;
    QString folderButtonText() const;
    QString contentsText() const; // empty while the line is not shown
    QString statusText() const;
    QString alreadyText() const; // empty while hidden
    QString notImportableText() const; // empty while hidden

    QPushButton *importButton() const { return m_import; }

    QToolButton *folderButton() const { return m_folderButton; }

    PatternRow *folderPatternRow() const { return m_folderPattern; }

    PatternRow *namePatternRow() const { return m_namePattern; }

    PatternExample *example() const { return m_example; }

    ImportBackupEditor *backupEditor() const { return m_backups; }

    ImportSummaryView *summaryView() const { return m_summary; }

    // The job's panel while an import runs; null otherwise.
    ProgressPanel *progressPanel() const;

    QWidget *setupFace() const { return m_setup; }

    // Calls the planner's choice of a source folder (the folder button).
    void chooseFolder();

Q_SIGNALS:
    // Close, or "Open in Quorl": the window goes.
    void dismissed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeSetup();
    QWidget *makeFromGroup();
    QWidget *makeToGroup();
    QWidget *makeOptionsGroup();
    QWidget *makeOrganiseGroup();
    QWidget *makeBottomBar();
    void selectFirstCardIfNoSource();

    void showFace();
    void takeFocus(QWidget *face);
    void refreshSources();
    void refreshContents();
    void refreshFolders();
    void refreshPlan();

    ImportState &m_state;
    ImportPlanner &m_planner;
    ImportRunner &m_runner;
    ImportSettings &m_settings;
    Connections &m_connections;
    Shell &m_shell;
    QVBoxLayout *m_column;
    QWidget *m_header;
    QWidget *m_setup = nullptr;
    ImportSummaryView *m_summary = nullptr;
    QPointer<ProgressPanel> m_progress;

    QVBoxLayout *m_sources = nullptr;
    QList<SourceRow *> m_sourceRows;
    QToolButton *m_folderButton = nullptr;
    QWidget *m_contents = nullptr;
    QProgressBar *m_busy = nullptr;
    SymbolLabel *m_contentsSymbol = nullptr;
    QLabel *m_contentsText = nullptr;
    SettingsRow *m_photosRow = nullptr;
    SettingsRow *m_videosRow = nullptr;
    QWidget *m_videosPart = nullptr;
    QCheckBox *m_separateVideos = nullptr;
    QCheckBox *m_skipImported = nullptr;
    QCheckBox *m_ejectAfter = nullptr;
    PatternRow *m_folderPattern = nullptr;
    PatternRow *m_namePattern = nullptr;
    PatternExample *m_example = nullptr;
    ImportBackupEditor *m_backups = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_already = nullptr;
    QLabel *m_notImportable = nullptr;
    QPushButton *m_import = nullptr;
};

} // namespace quorl

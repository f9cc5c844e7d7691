/*
 * Builds the import window's content and shows one of three faces by the import state's phase: the
 * setup, a ProgressPanel for the running job, or the summary. The constructor builds the header,
 * setup and summary once. It then connects each state and settings signal to one of four refresh
 * methods, each of which rewrites one part from the current values, and to showFace, which sets
 * visibility and creates or deletes the progress panel. Switches and pattern rows write straight
 * into ImportSettings, and refreshFolders writes the stored values back. When the view is shown
 * with no source chosen, the first inserted card is selected.
 */
#include "import/ui/ImportView.h"

#include "chrome/ui/ProgressPanel.h"
#include "import/ImportPlanner.h"
#include "import/ImportRunner.h"
#include "import/ImportSettings.h"
#include "import/ImportState.h"
#include "import/ImportTexts.h"
#include "import/ui/ImportBackupEditor.h"
#include "import/ui/ImportPanels.h"
#include "import/ui/ImportSummaryView.h"
#include "import/ui/PatternRow.h"
#include "import/ui/SourceRow.h"
#include "platform/Places.h"
#include "shell/Scene.h"
#include "widgets/AccentButton.h"
#include "widgets/ButtonKeys.h"
#include "widgets/Looks.h"
#include "widgets/PanelHeader.h"
#include "widgets/SettingsKit.h"
#include "widgets/SymbolLabel.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

void setChecked(QCheckBox *box, bool on)
{
    // Writing a stored value back must not emit toggled, or the switch would call the settings
    // setter again with the value it just read.
    const QSignalBlocker block(box);
    box->setChecked(on);
}

} // namespace

ImportView::ImportView(ImportState &state,
    ImportPlanner &planner,
    ImportRunner &runner,
    ImportSettings &settings,
    Connections &connections,
    Shell &shell,
    QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_planner(planner)
    , m_runner(runner)
    , m_settings(settings)
    , m_connections(connections)
    , m_shell(shell)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("importView"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // The header is a separate widget so that showFace can hide it while the progress panel fills
    // the window.
    m_header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(m_header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(0);
    auto *headerInset = new QVBoxLayout;
    headerInset->setContentsMargins(14, 14, 14, 14);
    headerInset->addWidget(new PanelHeader(QStringLiteral("IMPORT"), QStringLiteral("sdcard"), m_header));
    headerColumn->addLayout(headerInset);
    headerColumn->addWidget(divider(m_header));

    // makeSetup has to run before the refresh calls below, which use the widgets it stores in
    // members. It also sets m_setup itself.
    makeSetup();
    m_summary = new ImportSummaryView(state, planner, runner, this);
    connect(m_summary, &ImportSummaryView::dismissed, this, &ImportView::dismissed);
    m_column->addWidget(m_header);
    m_column->addWidget(m_setup);
    m_column->addWidget(m_summary);

    // jobChanged is followed as well as phaseChanged, because the progress panel is bound to one
    // job and is replaced when the job changes.
    connect(&state, &ImportState::phaseChanged, this, &ImportView::showFace);
    connect(&state, &ImportState::jobChanged, this, &ImportView::showFace);
    connect(&state, &ImportState::cardsChanged, this, [this] {
        refreshSources();
        // A card inserted while the window is open and nothing is chosen is taken up at once.
        if (isVisible() && !m_state.source() && m_state.phase() == ImportState::Phase::idle
            && !m_state.cards().isEmpty())
            m_planner.select(m_state.cards().first());
    });
    connect(&state, &ImportState::sourceChanged, this, [this] {
        refreshSources();
        refreshContents();
    });
    // The contents line depends on the phase, the files found and the running scan count, so each
    // of these signals calls refreshContents.
    for (auto signal : {&ImportState::phaseChanged, &ImportState::filesChanged, &ImportState::scannedCountChanged})
        connect(&state, signal, this, &ImportView::refreshContents);
    for (auto signal : {&ImportState::phaseChanged, &ImportState::planChanged})
        connect(&state, signal, this, &ImportView::refreshPlan);
    // The import title and enabled state also depend on the backup settings, so changes to those
    // refresh the plan too.
    for (auto signal : {&ImportSettings::backupsChanged, &ImportSettings::backupEnabledChanged})
        connect(&settings, signal, this, &ImportView::refreshPlan);
    // Every setting shown in the To, Options and Organise groups is written back by refreshFolders
    // whenever it changes, whatever changed it.
    for (auto signal : {&ImportSettings::photoFolderChanged,
             &ImportSettings::videoFolderChanged,
             &ImportSettings::separateVideosChanged,
             &ImportSettings::skipImportedChanged,
             &ImportSettings::ejectAfterChanged,
             &ImportSettings::folderPatternChanged,
             &ImportSettings::namePatternChanged})
        connect(&settings, signal, this, &ImportView::refreshFolders);

    // Each part is filled once from the current values. showFace comes last, so focus lands on a
    // face that already shows its texts.
    refreshSources();
    refreshContents();
    refreshFolders();
    refreshPlan();
    showFace();
}

QWidget *ImportView::makeSetup()
{
    auto *setup = new QWidget(this);
    // This is set before any group is built, because makeBottomBar uses m_setup as the bar's
    // parent and as the widget its keys are bound on.
    m_setup = setup; // the bottom bar and its keys belong to it
    setup->setObjectName(QStringLiteral("importSetup"));
    setup->setFixedWidth(kSetupWidth);

    auto *left = new QVBoxLayout;
    left->setSpacing(16);
    left->addWidget(makeFromGroup());
    m_contents = new QWidget(setup);
    {
        m_busy = new QProgressBar(m_contents);
        // A range of 0 to 0 makes QProgressBar an indeterminate busy indicator, used while the
        // source is being scanned.
        m_busy->setRange(0, 0);
        m_busy->setTextVisible(false);
        m_busy->setFixedSize(40, 8);
        m_busy->setAccessibleName(QStringLiteral("Reading"));
        m_contentsSymbol = new SymbolLabel(m_contents);
        m_contentsText = new QLabel(m_contents);
        m_contentsText->setObjectName(QStringLiteral("contentsLine"));
        m_contentsText->setTextFormat(Qt::PlainText);
        m_contentsText->setFont(Looks::callout());
        Looks::paintText(m_contentsText, Looks::secondary);
        auto *row = new QHBoxLayout(m_contents);
        row->setContentsMargins(4, 0, 4, 0);
        row->setSpacing(8);
        row->addWidget(m_busy);
        row->addWidget(m_contentsSymbol);
        row->addWidget(m_contentsText);
        row->addStretch(1);
    }
    left->addWidget(m_contents);
    left->addWidget(makeToGroup());
    left->addWidget(makeOptionsGroup());
    left->addStretch(1);

    auto *right = new QVBoxLayout;
    right->setSpacing(16);
    right->addWidget(makeOrganiseGroup());
    auto *backupGroup = new SettingsGroup(QStringLiteral("Backup · own locations, separate from Send"), setup);
    m_backups = new ImportBackupEditor(m_settings, m_connections, m_shell, backupGroup);
    backupGroup->addContent(m_backups);
    right->addWidget(backupGroup);
    right->addStretch(1);

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(20, 16, 20, 16);
    columns->setSpacing(20);
    // Both columns get stretch 1, so they share the fixed setup width equally.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto *face = new QVBoxLayout(setup);
    face->setContentsMargins(0, 0, 0, 0);
    face->setSpacing(0);
    face->addLayout(columns);
    face->addWidget(divider(setup));
    face->addWidget(makeBottomBar());
    return setup;
}

QWidget *ImportView::makeFromGroup()
{
    auto *group = new SettingsGroup(QStringLiteral("From"), this);
    auto *content = new QWidget(group);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_sources = new QVBoxLayout;
    m_sources->setSpacing(0);
    column->addLayout(m_sources);

    // The button is kept as a PlainAccentButton here for setSymbol, and stored as a QToolButton
    // for the rest of the view.
    auto *folderButton = new PlainAccentButton(content);
    m_folderButton = folderButton;
    m_folderButton->setObjectName(QStringLiteral("importFromFolder"));
    m_folderButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    folderButton->setSymbol(QStringLiteral("folder.badge.plus"), 16);
    connect(m_folderButton, &QToolButton::clicked, this, &ImportView::chooseFolder);
    auto *inset = new QHBoxLayout;
    inset->setContentsMargins(10, 5, 10, 5);
    inset->addWidget(m_folderButton);
    column->addLayout(inset);
    group->addContent(content);
    return group;
}

QWidget *ImportView::makeToGroup()
{
    auto *group = new SettingsGroup(QStringLiteral("To"), this);
    m_separateVideos = Looks::makeSwitch();
    // Toggling writes the setting at once. refreshFolders then shows or hides the videos part from
    // the stored value.
    connect(m_separateVideos, &QCheckBox::toggled, &m_settings, &ImportSettings::setSeparateVideos);
    // ImportPanels builds the library folder rows. The returned pointers are kept so that
    // refreshFolders can update their details.
    const ImportPanels::LibraryFolderRows folders =
        ImportPanels::addLibraryFolderRows(group, m_settings, m_shell, m_separateVideos);
    m_photosRow = folders.photos;
    m_videosPart = folders.videosPart;
    m_videosRow = folders.videos;
    return group;
}

QWidget *ImportView::makeOptionsGroup()
{
    auto *group = new SettingsGroup(QStringLiteral("Options"), this);
    m_skipImported = Looks::makeSwitch();
    connect(m_skipImported, &QCheckBox::toggled, &m_settings, &ImportSettings::setSkipImported);
    group->addRow(new SettingsRow(QString::fromUtf8(ImportTexts::kSkipImportedTitle),
        QString::fromUtf8(ImportTexts::kSkipImportedDetail),
        m_skipImported));
    m_ejectAfter = Looks::makeSwitch();
    connect(m_ejectAfter, &QCheckBox::toggled, &m_settings, &ImportSettings::setEjectAfter);
    group->addRow(new SettingsRow(QStringLiteral("Eject the card when done"),
        QStringLiteral("Only after an import without problems."),
        m_ejectAfter));
    return group;
}

QWidget *ImportView::makeOrganiseGroup()
{
    auto *group = new SettingsGroup(QStringLiteral("Organise"), this);
    m_folderPattern = new PatternRow(QStringLiteral("Folders"), ImportSettings::folderPresets(), group);
    m_namePattern = new PatternRow(QStringLiteral("File names"), ImportSettings::namePresets(), group);
    // Edits go straight to the settings. refreshFolders later calls setPattern with the stored
    // pattern, which may differ from what was typed.
    connect(m_folderPattern, &PatternRow::patternEdited, &m_settings, &ImportSettings::setFolderPattern);
    connect(m_namePattern, &PatternRow::patternEdited, &m_settings, &ImportSettings::setNamePattern);
    m_example = new PatternExample(group);
    group->addContent(m_folderPattern);
    group->addContent(m_namePattern);
    group->addContent(m_example);
    return group;
}

QWidget *ImportView::makeBottomBar()
{
    auto *bar = new QWidget(m_setup);
    m_status = new QLabel(bar);
    m_status->setObjectName(QStringLiteral("importStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(Looks::callout(QFont::DemiBold));
    m_already = new QLabel(bar);
    m_already->setObjectName(QStringLiteral("alreadyImported"));
    m_already->setTextFormat(Qt::PlainText);
    m_already->setFont(Looks::caption());
    Looks::paintText(m_already, Looks::secondary);
    m_notImportable = new QLabel(bar);
    m_notImportable->setObjectName(QStringLiteral("notImportable"));
    m_notImportable->setTextFormat(Qt::PlainText);
    m_notImportable->setFont(Looks::caption());
    m_notImportable->setWordWrap(true);
    Looks::paintText(m_notImportable, Looks::orange);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_status);
    texts->addWidget(m_already);
    texts->addWidget(m_notImportable);

    auto *close = new QPushButton(QStringLiteral("Close"), bar);
    close->setMinimumHeight(28);
    connect(close, &QPushButton::clicked, this, &ImportView::dismissed);
    // Escape is bound on the setup face, as Return is below, so these keys belong to the setup and
    // not to the summary or progress panel.
    ButtonKeys::bind(m_setup, {QKeySequence(Qt::Key_Escape)}, close);

    auto *importButton = new FilledAccentButton(QString(), bar);
    m_import = importButton;
    m_import->setObjectName(QStringLiteral("importButton"));
    m_import->setDefault(true);
    QFont font = m_import->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    m_import->setFont(font);
    m_import->setMinimumSize(240 + 24, 34 + 8);
    importButton->setSymbol(QStringLiteral("square.and.arrow.down"), 18);
    // The button's text and enabled state are set by refreshPlan; clicking only starts the runner.
    connect(m_import, &QPushButton::clicked, &m_runner, &ImportRunner::startImport);
    ButtonKeys::bind(m_setup, ButtonKeys::defaultAction(), m_import);

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(12);
    row->addLayout(texts);
    row->addStretch(1);
    row->addWidget(close);
    row->addWidget(m_import);
    return bar;
}

QList<SourceRow *> ImportView::sourceRows() const
{
    return m_sourceRows;
}

ProgressPanel *ImportView::progressPanel() const
{
    // The QPointer turns null once the panel is deleted, so this returns null outside an import.
    return m_progress.data();
}

QString ImportView::folderButtonText() const
{
    return m_folderButton->text();
}

QString ImportView::contentsText() const
{
    // A hidden contents line reads as empty, even if its label still holds an older text.
    return m_contents->isHidden() ? QString() : m_contentsText->text();
}

QString ImportView::statusText() const
{
    return m_status->text();
}

QString ImportView::alreadyText() const
{
    return m_already->isHidden() ? QString() : m_already->text();
}

QString ImportView::notImportableText() const
{
    return m_notImportable->isHidden() ? QString() : m_notImportable->text();
}

void ImportView::chooseFolder()
{
    m_planner.chooseFolder();
}

void ImportView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the view is shown, the first card is taken up when no source is chosen. Unlike the
    // cardsChanged handler, this does not check the phase.
    selectFirstCardIfNoSource();
}

void ImportView::selectFirstCardIfNoSource()
{
    if (!m_state.source() && !m_state.cards().isEmpty())
        m_planner.select(m_state.cards().first());
}

void ImportView::showFace()
{
    const ImportState::Phase phase = m_state.phase();
    // Importing needs both the phase and a job. In the importing phase with no job, the setup face
    // shows instead.
    const bool importing = phase == ImportState::Phase::importing && m_state.job();
    // A new panel is made when none exists or when the existing one belongs to another job. It is
    // appended to the column after the header, setup and summary.
    if (importing && (!m_progress || m_progress->job() != m_state.job())) {
        delete m_progress;
        m_progress = new ProgressPanel(m_state.job(), sceneName(Scene::import), this);
        m_column->addWidget(m_progress);
    } else if (!importing && m_progress) {
        // Deleting through the QPointer nulls it, so the later checks and progressPanel see no
        // panel.
        delete m_progress;
    }
    // Exactly one face is visible: the progress panel while importing, the summary once done, and
    // the setup in every other phase.
    m_header->setVisible(!importing);
    m_setup->setVisible(!importing && phase != ImportState::Phase::done);
    m_summary->setVisible(!importing && phase == ImportState::Phase::done);
    if (m_progress)
        m_progress->setVisible(importing);
    QWidget *face = importing               ? static_cast<QWidget *>(m_progress.data())
        : phase == ImportState::Phase::done ? static_cast<QWidget *>(m_summary)
                                            : m_setup;
    takeFocus(face);
}

void ImportView::takeFocus(QWidget *face)
{
    // A hidden face keeps the focus it had (or the window has none): the face that replaced it takes it, on
    // its prominent button when that can be pressed, so that Tab and a screen reader start where the user is.
    const QWidget *focus = window()->focusWidget();
    // Nothing moves when the view is hidden or focus already sits on a visible widget, so a face
    // change never takes focus from where the user is working.
    if (!face || !isVisible() || (focus && focus->isVisible()))
        return;
    QWidget *button = face == m_setup ? static_cast<QWidget *>(m_import)
        : face == m_summary           ? static_cast<QWidget *>(m_summary->openButton())
                                      : nullptr;
    if (button && button->isEnabled())
        button->setFocus(Qt::OtherFocusReason);
    else
        face->setFocus(Qt::OtherFocusReason);
}

void ImportView::refreshSources()
{
    // The source list is rebuilt from scratch each time. Old rows and every remaining layout item,
    // the dividers among them, are deleted before new rows are added.
    qDeleteAll(m_sourceRows);
    m_sourceRows.clear();
    while (QLayoutItem *item = m_sources->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget *content = m_folderButton->parentWidget();
    const std::optional<ImportSource> &source = m_state.source();
    // Each card gets a row, marked when it equals the chosen source. The card is captured by
    // value, so clicking selects that card even after the list changes.
    for (const ImportSource &card : m_state.cards()) {
        auto *row = new SourceRow(
            QStringLiteral("sdcard"),
            card.name,
            QDir::cleanPath(card.url),
            source == card,
            [this, card] {
                m_planner.select(card);
            },
            content);
        m_sourceRows.append(row);
        m_sources->addWidget(row);
        m_sources->addWidget(new SettingsDivider(content));
    }
    // A chosen folder, as opposed to a card, appears as one extra marked row with its path
    // shortened by tildePath. It has no click action, since it is already selected.
    if (source && !source->isCard) {
        auto *row =
            new SourceRow(QStringLiteral("folder"), source->name, Places::tildePath(source->url), true, {}, content);
        m_sourceRows.append(row);
        m_sources->addWidget(row);
        m_sources->addWidget(new SettingsDivider(content));
    }
    // The folder button's text tells whether any card is present, and its accessible name follows
    // the same text.
    const QString text = m_state.cards().isEmpty() ? QStringLiteral("No card inserted — Import From Folder…")
                                                   : QStringLiteral("Import From Folder…");
    m_folderButton->setText(text);
    m_folderButton->setAccessibleName(text);
}

void ImportView::refreshContents()
{
    const std::optional<ImportSource> &source = m_state.source();
    // The contents line shows only once a source is chosen.
    m_contents->setVisible(source.has_value());
    if (!source)
        return;
    // While scanning, the busy bar takes the place of the symbol and the text counts the files
    // read so far. Otherwise, the symbol tells whether anything importable was found.
    const bool scanning = m_state.phase() == ImportState::Phase::scanning;
    m_busy->setVisible(scanning);
    m_contentsSymbol->setVisible(!scanning);
    if (scanning) {
        m_contentsText->setText(ImportTexts::readingLine(source->name, m_state.scannedCount()));
    } else if (!m_state.files().isEmpty()) {
        m_contentsSymbol->setSymbol(QStringLiteral("photo.on.rectangle"), Looks::secondary);
        m_contentsText->setText(ImportTexts::contentsLine(m_state.files()));
    } else {
        m_contentsSymbol->setSymbol(QStringLiteral("exclamationmark.circle"), Looks::secondary);
        m_contentsText->setText(QStringLiteral("No photos or videos found."));
    }
    // The accessible name copies whichever text was set above.
    m_contentsText->setAccessibleName(m_contentsText->text());
}

void ImportView::refreshFolders()
{
    m_photosRow->setDetail(Places::tildePath(m_settings.photoFolder()));
    m_videosRow->setDetail(Places::tildePath(m_settings.videoFolder()));
    setChecked(m_separateVideos, m_settings.separateVideos());
    // The videos part is shown only while videos go to a separate folder.
    m_videosPart->setVisible(m_settings.separateVideos());
    setChecked(m_skipImported, m_settings.skipImported());
    setChecked(m_ejectAfter, m_settings.ejectAfter());
    m_folderPattern->setPattern(m_settings.folderPattern());
    m_namePattern->setPattern(m_settings.namePattern());
}

void ImportView::refreshPlan()
{
    m_status->setText(ImportTexts::newLine(m_state));
    const QString already = ImportTexts::alreadyLine(m_state.alreadyCount());
    m_already->setText(already);
    // The already-imported and not-importable lines hide whenever their text comes back empty, so
    // the bar shrinks to the status line.
    m_already->setVisible(!already.isEmpty());
    const QString notImportable = ImportTexts::notImportableLine(m_state.notImportable());
    m_notImportable->setText(notImportable);
    m_notImportable->setVisible(!notImportable.isEmpty());
    const QString title = ImportTexts::importTitle(m_state, m_settings);
    m_import->setText(title);
    m_import->setAccessibleName(title);
    // canImport alone decides whether Import, and so the Return key bound to it, can be pressed.
    m_import->setEnabled(ImportTexts::canImport(m_state, m_settings));
    m_example->setExample(ImportTexts::examplePath(m_state));
}

} // namespace quorl

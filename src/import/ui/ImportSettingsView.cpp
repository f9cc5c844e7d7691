/*
 * The import settings page. Each switch writes to ImportSettings through its toggled signal. Each
 * change signal of the settings calls refresh(), which sets the switches with their signals
 * blocked, so nothing is written back. The login switch has no setting behind it: it shows what
 * LoginItem finds on the disk, changes through setStartsAtLogin(), and puts any failure in its
 * row's detail. Two columns of groups sit above the backup group, which spans the page.
 */
#include "import/ui/ImportSettingsView.h"

#include "import/ImportSettings.h"
#include "import/ImportTexts.h"
#include "import/LoginItem.h"
#include "import/ui/ImportBackupEditor.h"
#include "import/ui/ImportPanels.h"
#include "import/ui/PatternRow.h"
#include "platform/Places.h"
#include "widgets/Looks.h"
#include "widgets/SettingsKit.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

// The detail shown while there is no login error; an error's text takes its place.
const QString kLoginDetail = QStringLiteral("Quorl starts quietly in the tray, ready for your next card.");

// Blocked so that showing a stored value does not call the setter again.
void setChecked(QCheckBox *box, bool on)
{
    const QSignalBlocker block(box);
    box->setChecked(on);
}

} // namespace

ImportSettingsView::ImportSettingsView(
    ImportSettings &settings, Connections &connections, Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_shell(shell)
    , m_openOnCard(Looks::makeSwitch())
    , m_menuBar(Looks::makeSwitch())
    , m_login(Looks::makeSwitch())
    , m_skipImported(Looks::makeSwitch())
    , m_ejectAfter(Looks::makeSwitch())
    , m_separateVideos(Looks::makeSwitch())
{
    setObjectName(QStringLiteral("importSettings"));
    connect(m_openOnCard, &QCheckBox::toggled, &settings, &ImportSettings::setOpenOnCard);
    connect(m_menuBar, &QCheckBox::toggled, &settings, &ImportSettings::setMenuBar);
    // The login item goes through the view, which writes the entry and rereads it from the disk.
    connect(m_login, &QCheckBox::toggled, this, &ImportSettingsView::setStartsAtLogin);
    connect(m_skipImported, &QCheckBox::toggled, &settings, &ImportSettings::setSkipImported);
    connect(m_ejectAfter, &QCheckBox::toggled, &settings, &ImportSettings::setEjectAfter);
    connect(m_separateVideos, &QCheckBox::toggled, &settings, &ImportSettings::setSeparateVideos);

    auto *cards = new SettingsGroup(QStringLiteral("Cards"), this);
    cards->addRow(new SettingsRow(QStringLiteral("Open Import when a card is inserted"),
        QStringLiteral("Any card with a DCIM folder (also Sony PRIVATE/M4ROOT and AVCHD)."),
        m_openOnCard));
    cards->addRow(new SettingsRow(QStringLiteral("Keep Quorl in the tray"),
        QStringLiteral("Quorl keeps running after its last window closes, so cards are noticed; it shows in the "
                       "taskbar while a window is open or a job runs."),
        m_menuBar));
    m_loginRow = cards->addRow(new SettingsRow(QStringLiteral("Start at login"), kLoginDetail, m_login));

    auto *import = new SettingsGroup(QStringLiteral("Import"), this);
    import->addRow(new SettingsRow(QString::fromUtf8(ImportTexts::kSkipImportedTitle),
        QString::fromUtf8(ImportTexts::kSkipImportedDetail),
        m_skipImported));
    import->addRow(new SettingsRow(QStringLiteral("Eject the card when done"),
        QStringLiteral("Only after an import without problems."),
        m_ejectAfter));

    auto *to = new SettingsGroup(QStringLiteral("Import to"), this);
    const ImportPanels::LibraryFolderRows folders =
        ImportPanels::addLibraryFolderRows(to, m_settings, m_shell, m_separateVideos);
    m_photosRow = folders.photos;
    m_videosPart = folders.videosPart;
    m_videosRow = folders.videos;

    auto *organise = new SettingsGroup(QStringLiteral("Organise"), this);
    m_folderPattern = new PatternRow(QStringLiteral("Folders"), ImportSettings::folderPresets(), organise);
    m_namePattern = new PatternRow(QStringLiteral("File names"), ImportSettings::namePresets(), organise);
    // Each preset or typed pattern is stored as it is edited.
    connect(m_folderPattern, &PatternRow::patternEdited, &settings, &ImportSettings::setFolderPattern);
    connect(m_namePattern, &PatternRow::patternEdited, &settings, &ImportSettings::setNamePattern);
    organise->addContent(m_folderPattern);
    organise->addContent(m_namePattern);
    auto *help = new QWidget(organise);
    auto *helpInset = new QVBoxLayout(help);
    helpInset->setContentsMargins(14, 8, 14, 8);
    helpInset->addWidget(makeTokenHelp(help));
    organise->addContent(help);

    auto *backup = new SettingsGroup(
        QStringLiteral("Import backup · up to %1, separate from Send’s").arg(ImportBackupEditor::kLimit), this);
    backup->addContent(new ImportBackupEditor(settings, connections, shell, backup));

    auto *left = new QVBoxLayout;
    left->setSpacing(16);
    left->addWidget(cards);
    left->addWidget(import);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->setSpacing(16);
    right->addWidget(to);
    right->addWidget(organise);
    right->addStretch(1);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(18);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(16);
    page->addLayout(columns);
    page->addWidget(backup);

    // One refresh() for all nine settings. The backup settings are left to ImportBackupEditor, and
    // the login state is not among these signals.
    for (auto signal : {&ImportSettings::openOnCardChanged,
             &ImportSettings::menuBarChanged,
             &ImportSettings::skipImportedChanged,
             &ImportSettings::ejectAfterChanged,
             &ImportSettings::photoFolderChanged,
             &ImportSettings::videoFolderChanged,
             &ImportSettings::separateVideosChanged,
             &ImportSettings::folderPatternChanged,
             &ImportSettings::namePatternChanged})
        connect(&settings, signal, this, &ImportSettingsView::refresh);
    refresh();
    // The login state is read only here and after each toggle, so a change made elsewhere shows on
    // the next toggle or on a new view.
    refreshLogin();
}

void ImportSettingsView::refresh()
{
    setChecked(m_openOnCard, m_settings.openOnCard());
    setChecked(m_menuBar, m_settings.menuBar());
    setChecked(m_skipImported, m_settings.skipImported());
    setChecked(m_ejectAfter, m_settings.ejectAfter());
    setChecked(m_separateVideos, m_settings.separateVideos());
    m_photosRow->setDetail(Places::tildePath(m_settings.photoFolder()));
    m_videosRow->setDetail(Places::tildePath(m_settings.videoFolder()));
    // The Videos folder row shows only while videos go to a separate folder.
    m_videosPart->setVisible(m_settings.separateVideos());
    m_folderPattern->setPattern(m_settings.folderPattern());
    m_namePattern->setPattern(m_settings.namePattern());
}

void ImportSettingsView::refreshLogin()
{
    setChecked(m_login, LoginItem::isEnabled());
    // The error stays in the detail until the next toggle.
    m_loginRow->setDetail(m_loginError.isEmpty() ? kLoginDetail : m_loginError);
}

void ImportSettingsView::setStartsAtLogin(bool on)
{
    const std::optional<QString> error = LoginItem::setEnabled(on);
    // value_or clears the error of an earlier attempt once one succeeds.
    m_loginError = error.value_or(QString());
    // The switch shows what is now on the disk, whatever was asked.
    refreshLogin();
}

} // namespace quorl

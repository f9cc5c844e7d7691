/*
 * The settings rows for the import backup locations. ImportBackupEditor keeps one divider and one
 * BackupLocationRow per location, and each row holds only the location's id. A row looks the
 * location up again in ImportSettings for every refresh and action, and writes any change by
 * storing the whole list with setBackups(). A change to the list leads to rebuild(), which makes
 * new rows only when the ordered ids differ and then refreshes everything. Connections::changed
 * refreshes each row on its own, so the drive symbol and the state text follow the drive.
 */
#include "import/ui/ImportBackupEditor.h"

#include "import/ImportSettings.h"
#include "platform/Places.h"
#include "send/Connections.h"
#include "shell/Shell.h"
#include "widgets/AccentButton.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Looks.h"
#include "widgets/SettingsKit.h"
#include "widgets/SymbolButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/Tip.h"

#include <QCheckBox>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

// The first location with the id, as a pointer into the given list, or null when none has it.
const SendLocation *locationWith(const QList<SendLocation> &list, const QUuid &id)
{
    for (const SendLocation &location : list) {
        if (location.id == id)
            return &location;
    }
    return nullptr;
}

} // namespace

BackupLocationRow::BackupLocationRow(
    ImportSettings &settings, Connections &connections, Shell &shell, const QUuid &id, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_connections(connections)
    , m_shell(shell)
    , m_id(id)
    , m_tick(new QCheckBox(this))
    , m_drive(new SymbolLabel(this))
    , m_name(new QLineEdit(this))
    , m_path(new ElidedLabel(Qt::ElideMiddle, this))
    , m_connection(new QLabel(this))
    , m_remove(new SymbolButton(this))
{
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setFrame(false);
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_path->setFont(Looks::caption());
    m_connection->setFont(Looks::caption());
    m_remove->setIconSize(QSize(16, 16));
    m_remove->setSymbol(QStringLiteral("minus.circle.fill"), Looks::secondary);
    m_change = new QPushButton(QStringLiteral("Change…"), this);

    // Each edit stores the whole list through edit(). textEdited fires only for typing, so the
    // setText() in refresh() does not store the name back.
    connect(m_tick, &QCheckBox::toggled, this, [this](bool on) {
        edit([on](SendLocation &location) {
            location.enabled = on;
        });
    });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &name) {
        edit([name](SendLocation &location) {
            location.name = name;
        });
    });
    connect(m_change, &QPushButton::clicked, this, &BackupLocationRow::changeFolder);
    connect(m_remove, &QToolButton::clicked, this, &BackupLocationRow::remove);
    // Follows connecting and disconnecting without waiting for a settings change.
    connect(&m_connections, &Connections::changed, this, &BackupLocationRow::refresh);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_path);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(10);
    row->addWidget(m_tick);
    row->addWidget(m_drive);
    row->addLayout(texts, 1);
    row->addWidget(m_connection);
    row->addWidget(m_change);
    row->addWidget(m_remove);
    // Shows the stored state once the widgets are laid out.
    refresh();
}

void BackupLocationRow::refresh()
{
    const SendLocation *location = locationWith(m_settings.backups(), m_id);
    // A location that is already gone, with its row not yet deleted by the editor's rebuild, keeps
    // its last look.
    if (!location)
        return;
    const bool connected = m_connections.isConnected(location->path);
    {
        // Blocked so that showing the stored tick does not fire toggled and store the list again.
        const QSignalBlocker block(m_tick);
        m_tick->setChecked(location->enabled);
    }
    tip(m_tick,
        location->enabled ? QStringLiteral("Backed up with every import — untick to skip")
                          : QStringLiteral("Skipped — tick to back up here too"));
    m_drive->setSymbol(QStringLiteral("externaldrive"), connected ? Looks::secondary : Looks::tertiary, 16, 18);
    // Set only on a difference: setText moves the cursor to the end, which would disturb someone
    // typing.
    if (m_name->text() != location->name)
        m_name->setText(location->name);
    m_path->setText(Places::tildePath(location->path));
    Looks::paintText(m_path, Looks::secondary);
    m_connection->setText(connectionText());
    Looks::paintText(m_connection, connected ? Looks::secondary : Looks::tertiary);
    tip(m_remove, QStringLiteral("Remove ") + location->title());
    // Every row has the same visible "Change…"; a screen reader needs to hear which location it changes.
    m_change->setAccessibleName(QStringLiteral("Change Folder of ") + location->title());

    // Full strength needs all three: backing up on, the location ticked and its drive connected.
    const bool active = m_settings.backupEnabled() && location->enabled && connected;
    // The second test also covers an inactive row whose effect is missing. A new row starts with
    // m_active true, so one that begins inactive gets its effect through the first test. Setting
    // an effect, or null, deletes the one installed before.
    if (active != m_active || (!active && !graphicsEffect())) {
        m_active = active;
        if (active) {
            setGraphicsEffect(nullptr);
        } else {
            auto *effect = new QGraphicsOpacityEffect(this);
            effect->setOpacity(0.55);
            setGraphicsEffect(effect);
        }
    }
}

QString BackupLocationRow::connectionText() const
{
    const SendLocation *location = locationWith(m_settings.backups(), m_id);
    // With no such location the text is the one for notConnected.
    return Backup::stateText(location ? m_connections.reach(location->path) : BackupSkip::notConnected);
}

// Changes every entry with this id in a copy and stores the copy. Because the ids stay the same,
// the editor's rebuild keeps its rows and only refreshes them.
void BackupLocationRow::edit(const std::function<void(SendLocation &)> &change)
{
    QList<SendLocation> list = m_settings.backups();
    for (SendLocation &location : list) {
        if (location.id == m_id)
            change(location);
    }
    m_settings.setBackups(list);
}

void BackupLocationRow::changeFolder()
{
    const SendLocation *location = locationWith(m_settings.backups(), m_id);
    if (!location)
        return;
    const QString folder = m_shell.chooseFolder({QStringLiteral("Change Folder"),
        QStringLiteral("Choose"),
        QStringLiteral("New folder for ") + location->title(),
        location->path});
    // An empty answer leaves the location as it was.
    if (folder.isEmpty())
        return;
    edit([folder](SendLocation &changed) {
        // Cleaned, so e.g. "/media/disk/backup/" is stored as "/media/disk/backup".
        changed.path = QDir::cleanPath(folder);
    });
}

void BackupLocationRow::remove()
{
    // Removed on a later turn: the button that was clicked goes with its row.
    QTimer::singleShot(0, &m_settings, [settings = &m_settings, id = m_id] {
        QList<SendLocation> list = settings->backups();
        list.removeIf([&id](const SendLocation &location) {
            return location.id == id;
        });
        settings->setBackups(list);
        // Removing the last location turns backing up off, as adding the first turns it on.
        if (list.isEmpty())
            settings->setBackupEnabled(false);
    });
}

ImportBackupEditor::ImportBackupEditor(
    ImportSettings &settings, Connections &connections, Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_connections(connections)
    , m_shell(shell)
    , m_switch(Looks::makeSwitch())
    , m_list(new QVBoxLayout)
    , m_add(new PlainAccentButton(this))
{
    m_switchRow = new SettingsRow(QStringLiteral("Back up while importing"), QString(), m_switch, this);
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        m_settings.setBackupEnabled(on);
    });

    m_add->setText(QStringLiteral("Add Backup Folder…"));
    m_add->setAccessibleName(QStringLiteral("Add Backup Folder…"));
    m_add->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_add->setSymbol(QStringLiteral("plus"), 14);
    connect(m_add, &QToolButton::clicked, this, &ImportBackupEditor::addLocation);
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(14 - 4, 9 - 4, 14 - 4, 9 - 4);
    addRow->addWidget(m_add);

    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_switchRow);
    column->addLayout(m_list);
    column->addWidget(new SettingsDivider(this));
    column->addLayout(addRow);

    // A changed list may need new rows; a changed switch needs only a refresh.
    connect(&m_settings, &ImportSettings::backupsChanged, this, &ImportBackupEditor::rebuild);
    connect(&m_settings, &ImportSettings::backupEnabledChanged, this, &ImportBackupEditor::refresh);
    rebuild();
}

// Compares the ordered ids, so a reordered list also gets new rows. m_dividers and m_rows stay
// parallel, each divider above its row.
void ImportBackupEditor::rebuild()
{
    QList<QUuid> ids;
    for (const SendLocation &location : m_settings.backups())
        ids.append(location.id);
    QList<QUuid> shown;
    for (const BackupLocationRow *row : std::as_const(m_rows))
        shown.append(row->id());
    // A name typed or a box ticked keeps its row (and the field its cursor); only a new list makes new rows.
    if (ids != shown) {
        // Deleting the widgets also takes them out of m_list.
        qDeleteAll(m_rows);
        qDeleteAll(m_dividers);
        m_rows.clear();
        m_dividers.clear();
        for (const QUuid &id : std::as_const(ids)) {
            auto *divider = new SettingsDivider(this);
            auto *row = new BackupLocationRow(m_settings, m_connections, m_shell, id, this);
            m_list->addWidget(divider);
            m_list->addWidget(row);
            m_dividers.append(divider);
            m_rows.append(row);
        }
    }
    refresh();
}

void ImportBackupEditor::refresh()
{
    const QList<SendLocation> &list = m_settings.backups();
    {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(m_settings.backupEnabled());
    }
    // Without a location there is nothing to back up to, so the switch cannot be turned on.
    m_switch->setEnabled(!list.isEmpty());
    m_switchRow->setDetail(list.isEmpty()
            ? QStringLiteral("Add a backup folder below — on an external drive, a network share or a cloud drive.")
            : QStringLiteral(
                "Runs in parallel with the import, into the same date folders, on every ticked location."));
    for (BackupLocationRow *row : std::as_const(m_rows))
        row->refresh();

    // At kLimit locations the add button is disabled; addLocation() checks the count again when it
    // is called directly.
    const bool room = list.size() < kLimit;
    m_add->setEnabled(room);
}

void ImportBackupEditor::addLocation()
{
    if (m_settings.backups().size() >= kLimit)
        return;
    const QString folder = m_shell.chooseFolder({QStringLiteral("Add Import Backup Folder"),
        QStringLiteral("Add Folder"),
        QStringLiteral(
            "Choose a backup folder for imports — on an external drive, a mounted network share or a cloud drive."),
        {}});
    if (folder.isEmpty())
        return;
    QList<SendLocation> list = m_settings.backups();
    list.append(SendLocation::forChosenFolder(folder));
    m_settings.setBackups(list);
    // Only the first location switches backing up on; adding another leaves the switch as the user
    // set it.
    if (list.size() == 1)
        m_settings.setBackupEnabled(true);
}

} // namespace quorl

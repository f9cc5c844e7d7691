/*
 * Builds a two-column settings page: on the left the copy and move destinations and the backup
 * locations, each a list of rows capped at kLimit with an add row below; on the right the export
 * defaults. Every control writes straight into SendStore, and the store's change signals flow back
 * to refresh the detail texts and rebuild the lists. The lists are rebuilt only when a summary of
 * their ids, paths, ticks and connection states changes, so typing a name does not destroy the
 * field being typed in. List rebuilds triggered by the store, and row removals, wait for the next
 * event-loop turn so that no widget is deleted inside its own signal.
 */
#include "send/ui/DestinationsSettingsView.h"

#include "send/Connections.h"
#include "send/SendStore.h"
#include "send/Transfer.h"
#include "send/ui/ExportChoices.h"
#include "send/ui/SendPanel.h"
#include "shell/Shell.h"
#include "widgets/ElidedLabel.h"
#include "widgets/Looks.h"
#include "widgets/SettingsKit.h"
#include "widgets/SymbolButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/Symbols.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

// Object name given to every row's remove button; all of them share it.
const char *const kRemoveName = "removeLocation";

// A sample rename built from the current settings, e.g. with suffix "-web" and a format whose
// toString gives "jpg": "IMG_5024.jpg → IMG_5024-web.jpg". With an empty suffix, only the
// extension shows any change.
QString endingDetail(const SendStore &store)
{
    return QStringLiteral("IMG_5024.jpg → IMG_5024") + store.exportSuffix() + QLatin1Char('.')
        + toString(store.exportFormat());
}

// No export folder (nullopt) means the panel asks on every export; otherwise the path is shown
// shortened by tildePath.
QString folderDetail(const SendStore &store)
{
    return store.exportFolder() ? tildePath(*store.exportFolder()) : QStringLiteral("Quorl asks each time");
}

// The row that adds a location: the title with a plus, in the accent colour while there is room and in the
// tertiary colour once every slot is used. It takes the colour again when the window's accent or appearance
// changes.
class AddRow : public QToolButton
{
public:
    // room false disables the button from the start; paintInk runs after setEnabled so the first
    // colour matches that state.
    AddRow(const QString &title, bool room)
    {
        setText(title);
        setAccessibleName(title);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setAutoRaise(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setEnabled(room);
        paintInk();
    }

protected:
    // The base class handles the event first; only a palette change can alter which colour
    // paintInk picks.
    void changeEvent(QEvent *event) override
    {
        QToolButton::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            paintInk();
    }

private:
    void paintInk()
    {
        // The same accent reads in another colour on another window colour; the plus takes the title's.
        const QColor ink = isEnabled() ? Looks::accentText(palette()) : Looks::tertiary(palette());
        // setPalette below sends a PaletteChange back into changeEvent, which calls paintInk
        // again; the unchanged colour ends that loop here. It also spares rebuilding the icon when
        // nothing changed.
        if (ink == m_ink)
            return;
        m_ink = ink;
        setIcon(Symbols::icon(QStringLiteral("plus"), ink, 14));
        QPalette colors = palette();
        colors.setColor(QPalette::ButtonText, ink);
        // The disabled role is set too: a full list disables the button, and the tertiary colour
        // must show then rather than the style's own disabled text colour.
        colors.setColor(QPalette::Disabled, QPalette::ButtonText, ink);
        setPalette(colors);
    }

    // Starts as an invalid QColor, so the first paintInk never matches it and always paints.
    QColor m_ink;
};

// Takes items from the front until the layout is empty, deleting each item's widget (a null widget
// is a no-op delete) and then the item itself.
void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

DestinationsSettingsView::DestinationsSettingsView(
    SendStore &store, Connections &connections, Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_connections(connections)
    , m_shell(shell)
{
    auto *columns = new QHBoxLayout(this);
    columns->setSpacing(18);
    auto *left = new QVBoxLayout;
    left->setSpacing(16);
    auto *right = new QVBoxLayout;
    right->setSpacing(16);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // The group only frames destinationList; its rows layout is emptied and refilled by fillList.
    auto *destinations = new SettingsGroup(QStringLiteral("Copy & move destinations · up to %1").arg(kLimit));
    auto *destinationList = new QWidget;
    m_destinationRows = new QVBoxLayout(destinationList);
    m_destinationRows->setContentsMargins(0, 0, 0, 0);
    destinations->addContent(destinationList);
    left->addWidget(destinations);

    auto *backups = new SettingsGroup(QStringLiteral("Backup locations · optional, up to %1").arg(kLimit));
    auto *backupSwitch = new QCheckBox;
    backupSwitch->setAccessibleName(QStringLiteral("Back up with every copy and move"));
    backups->addRow(new SettingsRow(QStringLiteral("Back up with every copy and move"),
        QStringLiteral("Runs in parallel with the Send panel’s Copy and Move buttons (not Export, drag & drop or menu "
                       "commands) to every ticked location: the photos are copied into a folder named after the "
                       "source folder. Unticked or unconnected locations are skipped. Import has its own backup in "
                       "Settings › Import."),
        backupSwitch));
    auto *backupList = new QWidget;
    m_backupRows = new QVBoxLayout(backupList);
    m_backupRows->setContentsMargins(0, 0, 0, 0);
    backups->addContent(backupList);
    left->addWidget(backups);
    left->addStretch(1);
    bindBackupSwitch(backupSwitch, m_store);

    auto *exports = new SettingsGroup(QStringLiteral("Export defaults"));
    exports->addRow(new SettingsRow(QStringLiteral("Format"), QString(), new FormatPicker(m_store)));

    auto *quality = new QWidget;
    auto *qualityRow = new QHBoxLayout(quality);
    qualityRow->setContentsMargins(0, 0, 0, 0);
    qualityRow->setSpacing(8);
    auto *slider = new QualitySlider(m_store);
    slider->setFixedWidth(180);
    auto *readOut = new QualityReadOut(m_store);
    readOut->setFixedWidth(28);
    readOut->setAlignment(Qt::AlignCenter);
    qualityRow->addWidget(slider);
    qualityRow->addWidget(readOut);
    exports->addRow(new SettingsRow(QStringLiteral("Quality"), QStringLiteral("JPG and HEIC"), quality));

    exports->addRow(new SettingsRow(QStringLiteral("Size"), QString(), new SizePicker(m_store)));

    auto *folderButtons = new QWidget;
    auto *folderRow = new QHBoxLayout(folderButtons);
    folderRow->setContentsMargins(0, 0, 0, 0);
    folderRow->setSpacing(6);
    auto *askEachTime = new QPushButton(QStringLiteral("Ask Each Time"));
    auto *chooseFolder = new QPushButton(QStringLiteral("Choose…"));
    folderRow->addWidget(askEachTime);
    folderRow->addWidget(chooseFolder);
    // The row is kept so that syncExport can rewrite its detail whenever the folder changes.
    SettingsRow *folder =
        exports->addRow(new SettingsRow(QStringLiteral("Folder"), folderDetail(m_store), folderButtons));
    // Clearing the folder makes syncExport hide this button, which only shows while a folder is
    // set.
    connect(askEachTime, &QPushButton::clicked, this, [this] {
        m_store.setExportFolder(std::nullopt);
    });
    connect(chooseFolder, &QPushButton::clicked, this, [this] {
        const QString chosen = choose({QStringLiteral("Export Folder"),
            QStringLiteral("Choose"),
            QStringLiteral("Default folder for exports"),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)});
        // An empty result is a cancelled panel, and the store keeps its folder.
        if (!chosen.isEmpty())
            m_store.setExportFolder(chosen);
    });

    auto *keep = new QCheckBox;
    keep->setAccessibleName(QStringLiteral("Keep metadata"));
    // The box reads the store once here and writes it on every toggle; no store signal updates it
    // afterwards.
    keep->setChecked(m_store.exportKeepMetadata());
    connect(keep, &QCheckBox::toggled, &m_store, &SendStore::setExportKeepMetadata);
    exports->addRow(
        new SettingsRow(QStringLiteral("Keep metadata"), QStringLiteral("Camera, date, GPS and copyright"), keep));

    auto *ending = new QLineEdit(m_store.exportSuffix());
    ending->setAccessibleName(QStringLiteral("File name ending"));
    ending->setFixedWidth(110);
    // textEdited fires only on user edits, so text set from code never writes back into the store.
    connect(ending, &QLineEdit::textEdited, &m_store, &SendStore::setExportSuffix);
    SettingsRow *endingRow =
        exports->addRow(new SettingsRow(QStringLiteral("File name ending"), endingDetail(m_store), ending));
    right->addWidget(exports);
    right->addStretch(1);

    // One refresh for the three export values the page shows as text. It is tied to three store
    // signals and also run once now to set the initial state, including the Ask button's
    // visibility.
    auto syncExport = [this, folder, askEachTime, endingRow] {
        folder->setDetail(folderDetail(m_store));
        askEachTime->setVisible(m_store.exportFolder().has_value());
        endingRow->setDetail(endingDetail(m_store));
    };
    connect(&m_store, &SendStore::exportFolderChanged, this, syncExport);
    connect(&m_store, &SendStore::exportSuffixChanged, this, syncExport);
    connect(&m_store, &SendStore::exportFormatChanged, this, syncExport);
    syncExport();

    // On the next turn: the control that changed a list is not destroyed inside its own signal.
    for (auto signal : {&SendStore::destinationsChanged, &SendStore::backupsChanged})
        connect(&m_store, signal, this, [this] {
            // Several store changes in one turn each queue a rebuild; after the first one the
            // summaries match and the lists are not empty, so the later calls rebuild nothing.
            QTimer::singleShot(0, this, &DestinationsSettingsView::rebuildLists);
        });
    // A connection change rebuilds at once rather than on the next turn, since no row control is
    // sending that signal.
    connect(&m_connections, &Connections::changed, this, &DestinationsSettingsView::rebuildLists);
    rebuildLists();
}

QString DestinationsSettingsView::choose(const FolderRequest &request)
{
    // Every caller here treats an empty string as a cancelled panel.
    return m_shell.chooseFolder(request);
}

void DestinationsSettingsView::addDestination()
{
    const QString chosen = choose({QStringLiteral("Add Destination Folder"),
        QStringLiteral("Add Folder"),
        QStringLiteral("Choose a folder to copy or move photos to. You can rename it in the list afterwards."),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)});
    if (chosen.isEmpty())
        return;
    QList<SendLocation> list = m_store.destinations();
    // The new location goes at the end. The count is not checked here; the add row is disabled
    // once the list reaches kLimit.
    list.append(SendLocation::forChosenFolder(chosen));
    m_store.setDestinations(list);
}

void DestinationsSettingsView::addBackup()
{
    const QString chosen = choose({QStringLiteral("Add Backup Folder"),
        QStringLiteral("Add Folder"),
        QStringLiteral("Choose a backup folder — on an external drive, a mounted network share or a cloud drive."),
        QString()});
    if (chosen.isEmpty())
        return;
    QList<SendLocation> list = m_store.backups();
    list.append(SendLocation::forChosenFolder(chosen));
    m_store.setBackups(list);
    // Adding the first backup location also switches backups on; later additions leave the switch
    // as it is.
    if (list.size() == 1)
        m_store.setBackupEnabled(true);
}

void DestinationsSettingsView::rebuildLists()
{
    // A name being typed writes the list at every keystroke; the rows stay, so its field keeps the focus.
    // A folder found connected or gone since (by a worker: a network disk may sleep) shows anew.
    auto shape = [this](const QList<SendLocation> &list) {
        QStringList parts;
        for (const SendLocation &location : list)
            parts.append(location.id.toString() + location.path + (location.enabled ? u'1' : u'0')
                + (m_connections.isConnected(location.path) ? u'1' : u'0'));
        return parts.join(u'\n');
    };
    const QString destinations = shape(m_store.destinations());
    const QString backups = shape(m_store.backups());
    // The emptiness check forces the first fill: an empty list gives an empty summary, equal to
    // the initial stored one, so without it the add row would never appear.
    if (destinations != m_destinationShape || m_destinationRows->isEmpty())
        fillList(m_destinationRows, false);
    if (backups != m_backupShape || m_backupRows->isEmpty())
        fillList(m_backupRows, true);
    // The summaries are saved whether or not the lists were refilled, so the next call compares
    // against the current state.
    m_destinationShape = destinations;
    m_backupShape = backups;
}

void DestinationsSettingsView::fillList(QVBoxLayout *rows, bool backups)
{
    // The old rows are deleted first, along with their line edits and buttons.
    clear(rows);
    const QList<SendLocation> list = backups ? m_store.backups() : m_store.destinations();
    // Reads the store's current list rather than the list captured above, so edits made since this
    // fill are kept. It applies the change to the location with the matching id and writes the
    // whole list back; an unknown id writes the list back unchanged.
    auto write = [this, backups](const QUuid &id, const std::function<void(SendLocation &)> &change) {
        QList<SendLocation> now = backups ? m_store.backups() : m_store.destinations();
        for (SendLocation &location : now) {
            if (location.id == id)
                change(location);
        }
        backups ? m_store.setBackups(now) : m_store.setDestinations(now);
    };
    for (const SendLocation &location : list) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(14, 8, 14, 8);
        layout->setSpacing(10);
        const QUuid id = location.id;
        if (backups) {
            auto *tick = new QCheckBox;
            tick->setChecked(location.enabled);
            tick->setAccessibleName(QStringLiteral("Back up to ") + location.title());
            tip(tick,
                location.enabled ? QStringLiteral("Backed up with every copy and move — untick to skip")
                                 : QStringLiteral("Skipped — tick to back up here too"));
            // A tick changes the enabled digit in the summary, so the backup list is rebuilt on
            // the next turn with the new tooltip.
            connect(tick, &QCheckBox::toggled, this, [write, id](bool on) {
                write(id, [on](SendLocation &l) {
                    l.enabled = on;
                });
            });
            layout->addWidget(tick);
        }
        // Any value other than none counts as not connected: the icon dims and the state text is
        // appended after the path.
        const BackupSkip reach = m_connections.reach(location.path);
        const bool connected = reach == BackupSkip::none;
        auto *icon = new SymbolLabel;
        icon->setSymbol(backups ? QStringLiteral("externaldrive") : QStringLiteral("folder"),
            connected ? Looks::secondary : Looks::tertiary,
            16,
            18);
        layout->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *name = new QLineEdit(location.name);
        name->setPlaceholderText(QStringLiteral("Name"));
        name->setAccessibleName(QStringLiteral("Name"));
        name->setFrame(false);
        // Each keystroke writes the name into the store, but the summary ignores names, so this
        // row and its focus survive.
        connect(name, &QLineEdit::textEdited, this, [this, write, id](const QString &text) {
            write(id, [text](SendLocation &l) {
                l.name = text;
            });
        });
        auto *path = new ElidedLabel(Qt::ElideMiddle);
        path->setText(tildePath(location.path)
            + (reach == BackupSkip::none ? QString() : QStringLiteral(" — ") + Backup::stateText(reach)));
        path->setFont(Looks::caption());
        Looks::paintText(path, Looks::secondary);
        texts->addWidget(name);
        texts->addWidget(path);
        layout->addLayout(texts, 1);
        auto *change = new QPushButton(QStringLiteral("Change…"));
        // location is a copy taken at fill time. Its path stays current, because any path change
        // alters the summary and refills the list with fresh rows.
        connect(change, &QPushButton::clicked, this, [this, write, id, location] {
            const QString chosen = choose({QStringLiteral("Change Folder"),
                QStringLiteral("Choose"),
                QStringLiteral("New folder for ") + location.name,
                location.path});
            if (!chosen.isEmpty())
                write(id, [chosen](SendLocation &l) {
                    l.path = chosen;
                });
        });
        layout->addWidget(change);
        auto *remove = new SymbolButton;
        remove->setObjectName(QLatin1String(kRemoveName));
        remove->setIconSize(QSize(16, 16));
        remove->setSymbol(QStringLiteral("minus.circle.fill"), Looks::secondary);
        remove->setAccessibleName(QStringLiteral("Remove ") + location.name);
        tip(remove, QStringLiteral("Remove ") + location.name);
        // The location is removed by id, so a reordered or refilled list still loses the right
        // entry.
        connect(remove, &QToolButton::clicked, this, [this, backups, id] {
            // On the next turn: the button that was clicked goes with its row.
            QTimer::singleShot(0, this, [this, backups, id] {
                QList<SendLocation> now = backups ? m_store.backups() : m_store.destinations();
                now.removeIf([id](const SendLocation &l) {
                    return l.id == id;
                });
                backups ? m_store.setBackups(now) : m_store.setDestinations(now);
            });
        });
        layout->addWidget(remove);
        rows->addWidget(row);
        rows->addWidget(new SettingsDivider);
    }
    // The list is full at kLimit or more locations: the add row is disabled and its tooltip says
    // all slots are used.
    const bool full = list.size() >= kLimit;
    const QString title = backups ? QStringLiteral("Add Backup Folder…") : QStringLiteral("Add Destination Folder…");
    auto *add = new AddRow(title, !full);
    tip(add, full ? QStringLiteral("All slots are used") : title);
    connect(add,
        &QToolButton::clicked,
        this,
        backups ? &DestinationsSettingsView::addBackup : &DestinationsSettingsView::addDestination);
    auto *addRow = new QWidget;
    auto *addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(14 - 4, 9 - 4, 14 - 4, 9 - 4);
    addLayout->addWidget(add);
    rows->addWidget(addRow);
}

} // namespace quorl

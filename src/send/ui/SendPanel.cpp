/*
 * Builds the send popup and keeps it in step with the browser, the send settings and the
 * connections. Three blocks are stacked: a header with the scope picker, a scrolled column of
 * sections, and a foot. The sections are copy or move destinations with their buttons, the backup
 * switch with one row per backup location, and the export options with their button; the foot
 * holds a rejects row and a settings row. Every change signal runs refresh, which reads everything
 * from m_model and rebuilds rows only when their lists change, then redoes the Tab chain and the
 * scroll height. Actions close the panel first and run on a later event-loop turn.
 */
#include "send/ui/SendPanel.h"

#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "chrome/ui/ProgressPanel.h"
#include "commands/CommandSet.h"
#include "send/Connections.h"
#include "send/SendStore.h"
#include "send/Transfer.h"
#include "send/Transfers.h"
#include "send/ui/ExportChoices.h"
#include "send/ui/SegmentedPicker.h"
#include "send/ui/SendRows.h"
#include "widgets/BrandViews.h"
#include "widgets/Looks.h"
#include "widgets/PanelHeader.h"
#include "widgets/Symbols.h"
#include "widgets/Tip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quorl
{

namespace
{

// Plain text so a folder path is never read as markup; wrapped so long paths grow the label's
// height instead of the panel's width.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Looks::caption());
    Looks::paintText(label, Looks::secondary);
    return label;
}

// Wraps a bare layout in a widget so it can be passed where actionSection takes a widget.
QWidget *box(QLayout *layout, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setLayout(layout);
    return widget;
}

} // namespace

// One backup location of the panel: its tick box with the drive symbol and the location's name, and its state
// as the summary says it (connected, not connected, not answering, listed twice, …). The whole row fades unless
// the backup is on, the location ticked and taking part.
class BackupTickRow : public QWidget
{
public:
    // The row starts empty; show fills in the tick, title and state, and the panel calls it on
    // every refresh.
    BackupTickRow(const SendLocation &location, SendStore &store, QWidget *parent)
        : QWidget(parent)
        , m_id(location.id)
        , m_tick(new QCheckBox(this))
        , m_state(new QLabel(this))
        , m_fade(new QGraphicsOpacityEffect(this))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        m_tick->setIconSize(QSize(16, 16));
        row->addWidget(m_tick);
        row->addStretch(1);
        m_state->setObjectName(QStringLiteral("backupState"));
        m_state->setFont(Looks::caption());
        row->addWidget(m_state);
        setGraphicsEffect(m_fade);
        // Writes back the whole backup list with only this id's flag changed; an id no longer in
        // the list leaves the list unchanged. The id is captured by value, so the lambda never
        // reads the row.
        QObject::connect(m_tick, &QCheckBox::toggled, &store, [&store, id = m_id](bool on) {
            QList<SendLocation> list = store.backups();
            for (SendLocation &entry : list) {
                if (entry.id == id)
                    entry.enabled = on;
            }
            store.setBackups(list);
        });
    }

    const QUuid &id() const { return m_id; }

    QCheckBox *tick() const { return m_tick; }

    // Blocks the tick's signals while copying the stored flag in, so the toggled handler does not
    // write the same value back and set off another refresh.
    void show(const SendLocation &location, bool backupOn, BackupSkip state)
    {
        const bool connected = state == BackupSkip::none;
        {
            const QSignalBlocker quiet(m_tick);
            m_tick->setChecked(location.enabled);
        }
        m_tick->setText(location.title());
        renderDrive();
        m_state->setText(Backup::stateText(state));
        Looks::paintText(m_state, connected ? Looks::secondary : Looks::tertiary);
        setEnabled(backupOn);
        // Full opacity only when all three hold, e.g. backup on, ticked, state none gives 1.0; any
        // one false gives 0.5.
        m_fade->setOpacity(backupOn && location.enabled && connected ? 1.0 : 0.5);
    }

protected:
    // The drive icon is drawn in a colour taken from the palette, so a new palette needs a new
    // icon.
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            renderDrive();
    }

private:
    // The drive beside the box, in the secondary tone of the palette in force.
    void renderDrive()
    {
        m_tick->setIcon(Symbols::icon(QStringLiteral("externaldrive"), Looks::secondary(palette()), 16));
    }

    QUuid m_id;
    QCheckBox *m_tick;
    QLabel *m_state;
    QGraphicsOpacityEffect *m_fade;
};

// Binds the switch both ways: a click writes to the store, and store changes write back to the
// switch with its signals blocked, so no echo. The switch is disabled while there are no backup
// locations. The switch is the context of the store connections, so they end with it.
void bindBackupSwitch(QCheckBox *backupSwitch, SendStore &store)
{
    QObject::connect(backupSwitch, &QCheckBox::toggled, &store, &SendStore::setBackupEnabled);
    auto syncSwitch = [backupSwitch, &store] {
        const QSignalBlocker quiet(backupSwitch);
        backupSwitch->setChecked(store.backupEnabled());
        backupSwitch->setEnabled(!store.backups().isEmpty());
    };
    QObject::connect(&store, &SendStore::backupEnabledChanged, backupSwitch, syncSwitch);
    QObject::connect(&store, &SendStore::backupsChanged, backupSwitch, syncSwitch);
    syncSwitch();
}

// A Qt::Popup frame: a press outside it closes it, and WA_DeleteOnClose then deletes it. The
// opening button learns of this through destroyed.
SendPanel::SendPanel(const SendPanelParts &parts, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_commands(parts.commands)
    , m_browser(parts.browser)
    , m_transfers(parts.transfers)
    , m_store(parts.store)
    , m_connections(parts.connections)
    , m_model(parts.browser, parts.transfers, parts.store, parts.connections)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("sendPanel"));
    setAccessibleName(QStringLiteral("Send"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header block: the title, a rule across the whole panel, and the scope.
    auto *header = new QVBoxLayout;
    header->setContentsMargins(14, 14, 14, 0);
    header->addWidget(new PanelHeader(QStringLiteral("SEND"), QStringLiteral("square.and.arrow.up"), this));
    layout->addLayout(header);
    layout->addSpacing(10);
    layout->addWidget(divider(this));
    layout->addSpacing(10);
    // The choose action only records the scope and refreshes; refresh then sets the picker's
    // index, which is how the picker expects its owner to answer. The index matches kAllSendScopes
    // because refresh lists titles in that order.
    m_scopes = new SegmentedPicker(
        QStringLiteral("Send"),
        [this](int index) {
            m_model.scopeStore = kAllSendScopes.at(index);
            refresh();
        },
        this);
    auto *scopeRow = new QVBoxLayout;
    scopeRow->setContentsMargins(14, 0, 14, 14);
    scopeRow->addWidget(m_scopes);
    layout->addLayout(scopeRow);
    layout->addWidget(divider(this));

    // The sections, scrolled when the panel would be too tall.
    auto *content = new QWidget;
    auto *sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 4);
    sections->setSpacing(0);
    auto *tiles = new QVBoxLayout;
    tiles->setSpacing(8);
    tiles->setAlignment(Qt::AlignHCenter);
    m_copy = commandButton(CommandId::sendCopy, QStringLiteral("doc.on.doc"));
    m_move = commandButton(CommandId::sendMove, QStringLiteral("arrow.right.doc.on.clipboard"));
    tiles->addWidget(m_copy);
    tiles->addWidget(m_move);
    sections->addWidget(actionSection(QStringLiteral("Copy or move to"), choiceList(), box(tiles, content)));
    sections->addWidget(divider(content));
    sections->addWidget(backupSection());
    sections->addWidget(divider(content));
    m_export = commandButton(CommandId::sendExport, QStringLiteral("square.and.arrow.down"));
    sections->addWidget(actionSection(QStringLiteral("Export as"), exportOptions(), m_export));
    m_scroll = new QScrollArea(this);
    m_scroll->setAccessibleName(QStringLiteral("Send options"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // The panel's width is fixed, so only vertical scrolling is needed.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidget(content);
    // Neither the viewport nor the content paints a background, so the panel's own background
    // shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    layout->addWidget(divider(this));

    // The foot: the folder's rejects and the way to the destinations settings.
    m_rejects = new PanelRow(
        QStringLiteral("trash"),
        QString(),
        std::nullopt,
        false,
        false,
        Looks::destructive,
        [this] {
            runCommand(CommandId::trashRejects);
        },
        this);
    layout->addWidget(m_rejects);
    m_editDestinations = new PanelRow(
        QStringLiteral("gearshape"),
        CommandSet::title(CommandId::settings, commandState()),
        std::nullopt,
        false,
        true,
        nullptr,
        [this] {
            // Unlike the actions, Settings opens in the same turn as the panel closes: it acts on nothing the
            // panel shows, so there is nothing to wait for.
            const AppCommands *commands = &m_commands;
            // The commands pointer is taken before close, so nothing after close reads a member of
            // the panel, which close has scheduled for deletion.
            close();
            commands->run(CommandId::settings);
        },
        this);
    m_editDestinations->setObjectName(toString(CommandId::settings));
    layout->addWidget(m_editDestinations);
    layout->addSpacing(6);

    // Any of these changes can alter counts, enabling or titles, so each one reruns the whole
    // refresh.
    for (auto signal : {&Browser::photosChanged,
             &Browser::allPhotosChanged,
             &Browser::flagsChanged,
             &Browser::pickedChanged,
             &Browser::selectionChanged,
             &Browser::isTransferringChanged})
        connect(&m_browser, signal, this, &SendPanel::refresh);
    for (auto signal : {&SendStore::destinationsChanged,
             &SendStore::backupsChanged,
             &SendStore::backupEnabledChanged,
             &SendStore::lastBackupChanged})
        connect(&m_store, signal, this, &SendPanel::refresh);
    connect(&m_connections, &Connections::changed, this, &SendPanel::refresh);
    // Fills titles, rows and states before popUp measures the panel.
    refresh();
}

void SendPanel::popUp(const QRect &anchor)
{
    m_anchor = anchor;
    // The scroll height is fixed first so adjustSize gives the final height used for placing the
    // panel.
    fitScrollArea();
    adjustSize();
    // Centred under the anchor and one pixel below it, as QRect::bottom is the last row inside the
    // rect.
    QPoint topLeft(anchor.center().x() - width() / 2, anchor.bottom() + 1);
    if (const QScreen *screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect room = screen->availableGeometry();
        // Keeps the panel on the screen's free area. With room 0..1919 and width 360, x is capped
        // at 1560, so an anchor centred at 1800 (x 1620) moves to 1560. The std::max keeps the
        // upper bound from falling below the lower one when the panel is larger than the screen.
        // Without a screen at the anchor no clamping is done.
        topLeft.setX(std::clamp(topLeft.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
        topLeft.setY(std::clamp(topLeft.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
    }
    move(topLeft);
    show();
}

CommandState SendPanel::commandState() const
{
    // The app's current state with the target replaced by the panel's own: its photos, the chosen
    // destination's URL, whether that choice can run, and the noun for titles. Titles, enabling
    // and the state each button runs with all come from it.
    CommandState state = m_commands.currentState();
    state.target.kind = MenuTarget::Kind::sendPanel;
    state.target.items = m_model.photos();
    state.target.item = m_model.url(m_model.choice());
    state.target.exists = m_model.canRun(m_model.choice());
    state.target.noun = m_model.what();
    return state;
}

BigActionButton *SendPanel::commandButton(CommandId id, const QString &systemImage)
{
    // Its title is the command's; the state it runs with is the panel's at the click.
    auto *button = new BigActionButton(CommandSet::title(id, commandState()), 0, systemImage, false, [this, id] {
        runCommand(id, commandState());
    });
    button->setObjectName(toString(id));
    return button;
}

void SendPanel::runCommand(CommandId id)
{
    // Closes first, then runs on a later turn so the command does not run inside the panel's own
    // event handling. The timer has the browser as its context, and the QPointer check skips the
    // run if the browser has gone by then.
    const AppCommands *commands = &m_commands;
    QPointer<Browser> browser(&m_browser);
    close();
    QTimer::singleShot(0, &m_browser, [browser, commands, id] {
        if (browser)
            commands->run(id);
    });
}

void SendPanel::runCommand(CommandId id, const CommandState &state)
{
    const AppCommands *commands = &m_commands;
    QPointer<Browser> browser(&m_browser);
    close();
    // The state is copied into the lambda because the panel that made it is deleted once closed;
    // the command still sees the target as it was at the click.
    QTimer::singleShot(0, &m_browser, [browser, commands, id, state] {
        if (browser)
            commands->run(id, state);
    });
}

QWidget *SendPanel::actionSection(const QString &title, QWidget *content, QWidget *button)
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    column->addWidget(new CapsHeader(title, section));
    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    // The content takes the spare width and the button keeps its own. The content's horizontal
    // policy is forced to Expanding and its vertical one kept, so the stretch has something to
    // fill.
    row->addWidget(content, 1, Qt::AlignVCenter);
    content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
    row->addWidget(button, 0, Qt::AlignVCenter);
    column->addLayout(row);
    return section;
}

QWidget *SendPanel::choiceList()
{
    // Left empty; refreshChoices adds its rows.
    m_choiceBox = new QWidget;
    m_choiceBox->setAccessibleName(QStringLiteral("Copy or move to"));
    m_choices = new QVBoxLayout(m_choiceBox);
    m_choices->setContentsMargins(0, 0, 0, 0);
    m_choices->setSpacing(2);
    return m_choiceBox;
}

QWidget *SendPanel::backupSection()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->addWidget(new CapsHeader(QStringLiteral("Backup"), section));
    header->addStretch(1);
    m_backupSwitch = Looks::makeSwitch();
    m_backupSwitch->setAccessibleName(QStringLiteral("Back up with every copy and move"));
    tip(m_backupSwitch, QStringLiteral("Back up in parallel with every copy and move"));
    header->addWidget(m_backupSwitch);
    // Bound once here, not in refresh; its own store connections keep it current.
    bindBackupSwitch(m_backupSwitch, m_store);
    column->addLayout(header);
    // Filled by refreshBackups, which puts one BackupTickRow per backup location here.
    m_backupRows = new QVBoxLayout;
    m_backupRows->setSpacing(6);
    column->addLayout(m_backupRows);
    // Shown only while there are no backup locations; the summary below takes its place otherwise.
    m_backupNote = caption(QStringLiteral("Optional. Add backup folders in Settings › Destinations; when on, backup "
                                          "runs in parallel with Copy and Move."),
        section);
    column->addWidget(m_backupNote);
    m_backupSummary = caption(QString(), section);
    m_backupSummary->setObjectName(QStringLiteral("backupSummary"));
    column->addWidget(m_backupSummary);
    return section;
}

QWidget *SendPanel::exportOptions()
{
    auto *options = new QWidget;
    auto *column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);

    auto *format = new FormatPicker(m_store, options);
    column->addWidget(format, 0, Qt::AlignLeft);

    auto *quality = new QWidget(options);
    auto *qualityRow = new QHBoxLayout(quality);
    qualityRow->setContentsMargins(0, 0, 0, 0);
    qualityRow->setSpacing(8);
    auto *qualityLabel = new QLabel(QStringLiteral("Quality"), quality);
    qualityLabel->setFont(Looks::callout());
    Looks::paintText(qualityLabel, Looks::secondary);
    qualityRow->addWidget(qualityLabel);
    auto *slider = new QualitySlider(m_store, quality);
    qualityRow->addWidget(slider, 1);
    auto *readOut = new QualityReadOut(m_store, quality);
    readOut->setFont(Looks::monospacedCallout());
    readOut->setFixedWidth(26);
    readOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    qualityRow->addWidget(readOut);
    column->addWidget(quality);

    auto *size = new SizePicker(m_store, options);
    column->addWidget(size, 0, Qt::AlignLeft);
    // Every segment is listed; focusNextPrevChild later keeps only those that accept Tab focus.
    for (int i = 0; i < format->count(); ++i)
        m_exportControls.append(format->segment(i));
    m_exportControls += {slider, size};

    auto *destination = caption(QString(), options);
    destination->setObjectName(QStringLiteral("exportCaption"));
    column->addWidget(destination);

    // The quality row is shown only for formats that use it. The caption names the stored export
    // folder, or a folder to be chosen later. Both follow the store through the connections below,
    // whose context is the options widget.
    auto sync = [this, quality, destination] {
        quality->setVisible(showsQuality(m_store.exportFormat()));
        destination->setText(QStringLiteral("To ")
            + (m_store.exportFolder() ? tildePath(*m_store.exportFolder()) : QStringLiteral("a folder you choose"))
            + QStringLiteral(" · originals stay untouched"));
        // The quality row comes and goes: the scroll area follows the content's height.
        QTimer::singleShot(0, this, &SendPanel::fitScrollArea);
    };
    connect(&m_store, &SendStore::exportFormatChanged, options, sync);
    connect(&m_store, &SendStore::exportFolderChanged, options, sync);
    sync();
    return options;
}

// Titles are set again on each run, since their text comes from m_transfers. The picker shows the
// model's scope at its position in kAllSendScopes.
void SendPanel::refresh()
{
    QStringList scopes;
    for (const SendScope scope : kAllSendScopes)
        scopes.append(m_transfers.title(scope));
    m_scopes->setTitles(scopes);
    const SendScope scope = m_model.scope();
    m_scopes->setCurrentIndex(
        int(std::find(kAllSendScopes.begin(), kAllSendScopes.end(), scope) - kAllSendScopes.begin()));

    refreshChoices();
    const CommandState state = commandState();
    // One target count, from the panel's state, drives all three action buttons; each is enabled
    // by its own command.
    const int count = state.target.count();
    m_copy->set(count, CommandSet::isEnabled(CommandId::sendCopy, state));
    m_move->set(count, CommandSet::isEnabled(CommandId::sendMove, state));
    m_export->set(count, CommandSet::isEnabled(CommandId::sendExport, state));

    refreshBackups();
    m_rejects->setTitle(m_model.rejectsTitle());
    const bool canTrash = CommandSet::isEnabled(CommandId::trashRejects, state);
    m_rejects->setDimmed(!canTrash);
    m_rejects->setEnabled(canTrash);
    // While a transfer runs the whole panel is disabled, not closed.
    setEnabled(!m_browser.isTransferring());
    // Rows may have been rebuilt above, so the Tab chain and scroll height are redone last.
    orderTabs();
    fitScrollArea();
}

void SendPanel::refreshChoices()
{
    // One choice per destination, in store order, then an empty choice for "Other folder…". So
    // there is always one row more than there are destinations, and the last row is the other
    // folder.
    QList<SendPanelModel::Choice> choices;
    for (const SendLocation &location : m_store.destinations())
        choices.append(SendPanelModel::Choice{location.id});
    choices.append(SendPanelModel::Choice{});
    // Rows are rebuilt only when the list of choices changes; on other refreshes they are only
    // updated.
    if (choices != m_rowChoices) {
        // Another list of destinations: new rows, the keyboard focus staying at its place in the list.
        qsizetype focused = -1;
        for (qsizetype i = 0; i < m_choiceRows.size(); ++i) {
            if (m_choiceRows.at(i)->hasFocus())
                focused = i;
        }
        qDeleteAll(m_choiceRows);
        m_choiceRows.clear();
        for (const SendPanelModel::Choice &choice : choices) {
            auto *row = new ChoiceRow(
                choice.place ? QStringLiteral("folder") : QStringLiteral("folder.badge.plus"),
                QString(),
                std::nullopt,
                false,
                true,
                [this, choice] {
                    m_model.copyStore = choice;
                    refresh();
                },
                m_choiceBox);
            m_choices->addWidget(row);
            m_choiceRows.append(row);
        }
        m_rowChoices = choices;
        // Focus goes back to the same position, clamped to the new last row: focus on row 3 with
        // only 2 rows left moves to row 1.
        if (focused >= 0)
            m_choiceRows.at(std::min(focused, m_choiceRows.size() - 1))->setFocus(Qt::OtherFocusReason);
    }
    const SendPanelModel::Choice selected = m_model.choice();
    const QList<SendLocation> &destinations = m_store.destinations();
    for (qsizetype i = 0; i < destinations.size(); ++i) {
        const SendLocation &location = destinations.at(i);
        // An unreachable destination shows its reach state in place of its path.
        const BackupSkip reach = m_connections.reach(location.path);
        const bool connected = reach == BackupSkip::none;
        m_choiceRows.at(i)->set(location.title(),
            connected ? tildePath(location.path) : Backup::stateText(reach),
            selected == m_rowChoices.at(i),
            connected);
    }
    m_choiceRows.last()->set(QStringLiteral("Other folder…"),
        QStringLiteral("chosen after you press Copy or Move"),
        selected == SendPanelModel::Choice{},
        true);
    ChoiceRow::updateTabStops(m_choiceRows);
}

// Rows are matched to backups by id, in order. A reorder, an addition or a removal rebuilds them
// all; anything else only updates them.
void SendPanel::refreshBackups()
{
    const QList<SendLocation> &backups = m_store.backups();
    QList<QUuid> ids;
    for (const SendLocation &location : backups)
        ids.append(location.id);
    QList<QUuid> shown;
    for (const BackupTickRow *row : std::as_const(m_backupTicks))
        shown.append(row->id());
    if (ids != shown) {
        qDeleteAll(m_backupTicks);
        m_backupTicks.clear();
        for (const SendLocation &location : backups) {
            // Parented to the backup section, the same widget as the summary's parent.
            auto *row = new BackupTickRow(location, m_store, m_backupSummary->parentWidget());
            m_backupRows->addWidget(row);
            m_backupTicks.append(row);
        }
    }
    // The states are read by position, so they are taken to run parallel to the backup list.
    const QList<BackupSkip> states = m_model.backupStates();
    for (qsizetype i = 0; i < backups.size(); ++i)
        m_backupTicks.at(i)->show(backups.at(i), m_store.backupEnabled(), states.at(i));
    m_backupNote->setVisible(backups.isEmpty());
    m_backupSummary->setVisible(!backups.isEmpty());
    static_cast<QLabel *>(m_backupSummary)->setText(m_model.backupSummary());
}

// Lists every candidate for focus, whether or not it takes Tab now; focusNextPrevChild decides
// which ones are stops.
void SendPanel::orderTabs()
{
    // Top to bottom, as the panel reads, whatever order its rows were made in.
    QList<QWidget *> chain;
    for (int i = 0; i < m_scopes->count(); ++i)
        chain.append(m_scopes->segment(i));
    for (ChoiceRow *row : std::as_const(m_choiceRows))
        chain.append(row);
    chain += {m_copy, m_move, m_backupSwitch};
    for (BackupTickRow *row : std::as_const(m_backupTicks))
        chain.append(row->tick());
    chain += m_exportControls;
    chain += {m_export, m_rejects, m_editDestinations};
    m_tabChain.clear();
    for (QWidget *widget : std::as_const(chain))
        m_tabChain.append(widget);
}

void SendPanel::mousePressEvent(QMouseEvent *event)
{
    // A click on the button the panel opened from only closes it: it does not reach the button again, which
    // would open a new panel at once.
    if (!rect().contains(event->position().toPoint()) && m_anchor.contains(event->globalPosition().toPoint()))
        setAttribute(Qt::WA_NoMouseReplay);
    QFrame::mousePressEvent(event);
}

// Returning false when nothing qualifies leaves the move to Qt's default handling.
bool SendPanel::focusNextPrevChild(bool next)
{
    // Tab walks the panel top to bottom and wraps round, visiting only what takes the focus from the
    // keyboard: one segment of each picker and the chosen destination stand for their group.
    QList<QWidget *> stops;
    for (QWidget *widget : std::as_const(m_tabChain)) {
        if (widget && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(this) && widget->isEnabled())
            stops.append(widget);
    }
    if (stops.isEmpty())
        return false;
    QWidget *focused = focusWidget();
    qsizetype index = -1;
    // Position of the focused widget in the whole chain, stops or not; -1 when the focus is
    // outside the chain.
    for (qsizetype i = 0; i < m_tabChain.size(); ++i) {
        if (m_tabChain.at(i) == focused)
            index = i;
    }
    QWidget *target = nullptr;
    if (index < 0) {
        // With no known position, Tab starts at the first stop and Shift+Tab at the last.
        target = next ? stops.first() : stops.last();
    } else {
        // The next stop after the focused widget's place, which may itself not be a stop (a row chosen by an
        // arrow key keeps its place).
        const qsizetype count = m_tabChain.size();
        for (qsizetype step = 1; step <= count && !target; ++step) {
            // The double modulo keeps the index in range both ways. With 10 entries, stepping
            // forward from 9 gives 0, and stepping back from 0 gives (-1 % 10 + 10) % 10, which is
            // 9.
            QWidget *candidate = m_tabChain.at(((index + (next ? step : -step)) % count + count) % count);
            if (candidate && stops.contains(candidate))
                target = candidate;
        }
    }
    if (!target)
        return false;
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The target may lie outside the scrolled part, so it is scrolled into view.
    m_scroll->ensureWidgetVisible(target, 0, 0);
    return true;
}

void SendPanel::fitScrollArea()
{
    QWidget *content = m_scroll->widget();
    // The width inside the panel's frame, which the content gets because horizontal scrolling is
    // off.
    const int width = kWidth - 2 * frameWidth();
    // Activating the layout first makes the height below match the current rows and visibility.
    content->layout()->activate();
    // Wrapped captions make the height depend on width, so heightForWidth is used where the
    // content supports it.
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    // Up to kMaxScrollHeight the area is exactly as tall as its content; beyond that it scrolls.
    m_scroll->setFixedHeight(std::min(height, kMaxScrollHeight));
    // While hidden, popUp runs adjustSize itself before showing.
    if (isVisible())
        adjustSize();
}

} // namespace quorl

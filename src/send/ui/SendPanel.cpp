#include "send/ui/SendPanel.h"

#include "app/WindowOpener.h"
#include "browser/Browser.h"
#include "chrome/ui/Tip.h"
#include "send/SendStore.h"
#include "send/Transfer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quorl
{

namespace
{

constexpr int kWidth = 440;

QLabel *caps(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text.toUpper(), parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(10.5);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

void clear(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

void bindBackupSwitch(QCheckBox *backupSwitch, SendStore &store)
{
    QObject::connect(backupSwitch, &QCheckBox::toggled, &store, &SendStore::setBackupEnabled);
    auto syncSwitch = [backupSwitch, &store] {
        backupSwitch->setChecked(store.backupEnabled());
        backupSwitch->setEnabled(!store.backups().isEmpty());
    };
    QObject::connect(&store, &SendStore::backupEnabledChanged, backupSwitch, syncSwitch);
    QObject::connect(&store, &SendStore::backupsChanged, backupSwitch, syncSwitch);
    syncSwitch();
}

SendPanel::SendPanel(Browser &browser, SendStore &store, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_browser(browser)
    , m_store(store)
    , m_model(browser, store)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("sendPanel"));
    setAccessibleName(QStringLiteral("Send"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 6);

    layout->addWidget(caps(QStringLiteral("Send"), this));
    m_scopes = new QVBoxLayout;
    layout->addLayout(m_scopes);
    layout->addWidget(divider(this));

    layout->addWidget(caps(QStringLiteral("Copy or move to"), this));
    auto *copyRow = new QHBoxLayout;
    m_choices = new QVBoxLayout;
    copyRow->addLayout(m_choices, 1);
    auto *tiles = new QVBoxLayout;
    m_copy = new QPushButton(this);
    m_move = new QPushButton(this);
    tiles->addWidget(m_copy);
    tiles->addWidget(m_move);
    copyRow->addLayout(tiles);
    layout->addLayout(copyRow);
    layout->addWidget(divider(this));

    auto *backupHeader = new QHBoxLayout;
    backupHeader->addWidget(caps(QStringLiteral("Backup"), this));
    backupHeader->addStretch(1);
    auto *backupSwitch = new QCheckBox(this);
    backupSwitch->setAccessibleName(QStringLiteral("Back up with every copy and move"));
    tip(backupSwitch, QStringLiteral("Back up in parallel with every copy and move"));
    backupHeader->addWidget(backupSwitch);
    layout->addLayout(backupHeader);
    m_backupRows = new QVBoxLayout;
    layout->addLayout(m_backupRows);
    layout->addWidget(divider(this));
    bindBackupSwitch(backupSwitch, m_store);

    layout->addWidget(caps(QStringLiteral("Export as"), this));
    auto *exportRow = new QHBoxLayout;
    exportRow->addWidget(exportOptions(), 1);
    m_export = new QPushButton(this);
    exportRow->addWidget(m_export);
    layout->addLayout(exportRow);
    layout->addWidget(divider(this));

    m_rejects = new QPushButton(this);
    m_rejects->setFlat(true);
    layout->addWidget(m_rejects);
    auto *edit = new QPushButton(QStringLiteral("Edit destinations…"), this);
    edit->setFlat(true);
    layout->addWidget(edit);

    connect(m_copy, &QPushButton::clicked, this, [this] {
        run([](const SendPanelModel &model) {
            model.copyOrMove(false);
        });
    });
    connect(m_move, &QPushButton::clicked, this, [this] {
        run([](const SendPanelModel &model) {
            model.copyOrMove(true);
        });
    });
    connect(m_export, &QPushButton::clicked, this, [this] {
        run([](const SendPanelModel &model) {
            model.exportPhotos();
        });
    });
    connect(m_rejects, &QPushButton::clicked, this, [this] {
        run([](const SendPanelModel &model) {
            model.trashRejects();
        });
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        close();
        WindowOpener::show(QStringLiteral("settings"), true);
    });

    for (auto signal : {&Browser::photosChanged,
             &Browser::flagsChanged,
             &Browser::pickedChanged,
             &Browser::selectionChanged,
             &Browser::isTransferringChanged})
        connect(&m_browser, signal, this, &SendPanel::rebuild);
    for (auto signal : {&SendStore::destinationsChanged,
             &SendStore::backupsChanged,
             &SendStore::backupEnabledChanged,
             &SendStore::lastBackupChanged})
        connect(&m_store, signal, this, [this] {
            // On the next turn: a tick box that changed the list is not destroyed inside its own signal.
            QTimer::singleShot(0, this, &SendPanel::rebuild);
        });
    rebuild();
}

void SendPanel::popUp(const QPoint &globalTopLeft)
{
    adjustSize();
    move(globalTopLeft);
    show();
}

void SendPanel::run(std::function<void(const SendPanelModel &)> action)
{
    const SendPanelModel model = m_model;
    QPointer<Browser> browser(&m_browser);
    close();
    QTimer::singleShot(0, &m_browser, [browser, model, action] {
        if (browser)
            action(model);
    });
}

QWidget *SendPanel::exportOptions()
{
    auto *options = new QWidget(this);
    auto *column = new QVBoxLayout(options);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    auto *format = new QComboBox(options);
    format->setAccessibleName(QStringLiteral("Format"));
    for (const ExportFormat value : kAllExportFormats)
        format->addItem(toString(value).toUpper());
    format->setCurrentIndex(int(m_store.exportFormat()));
    connect(format, &QComboBox::currentIndexChanged, &m_store, [this](int index) {
        if (index >= 0)
            m_store.setExportFormat(kAllExportFormats.at(index));
    });
    column->addWidget(format);

    auto *quality = new QWidget(options);
    auto *qualityRow = new QHBoxLayout(quality);
    qualityRow->setContentsMargins(0, 0, 0, 0);
    qualityRow->setSpacing(8);
    qualityRow->addWidget(new QLabel(QStringLiteral("Quality"), quality));
    auto *slider = new QSlider(Qt::Horizontal, quality);
    slider->setAccessibleName(QStringLiteral("Quality"));
    slider->setRange(8, 20); // 0.40 to 1.00 in steps of 0.05
    slider->setValue(int(std::lround(m_store.exportQuality() * 20)));
    auto *readOut = new QLabel(quality);
    readOut->setFixedWidth(26);
    readOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    qualityRow->addWidget(slider);
    qualityRow->addWidget(readOut);
    connect(slider, &QSlider::valueChanged, &m_store, [this](int value) {
        m_store.setExportQuality(value / 20.0);
    });
    column->addWidget(quality);

    auto *size = new QComboBox(options);
    size->setAccessibleName(QStringLiteral("Size"));
    for (const int choice : SendStore::sizeChoices) {
        size->addItem(choice == 0 ? QStringLiteral("Original size")
                                  : QStringLiteral("Long edge ") + QString::number(choice) + QStringLiteral(" px"),
            choice);
        if (choice == m_store.exportLongEdge())
            size->setCurrentIndex(size->count() - 1);
    }
    connect(size, &QComboBox::currentIndexChanged, &m_store, [this, size](int index) {
        if (index >= 0)
            m_store.setExportLongEdge(size->itemData(index).toLongLong());
    });
    column->addWidget(size);

    auto *caption = new QLabel(options);
    caption->setWordWrap(true);
    caption->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(caption);

    auto sync = [this, quality, readOut, caption] {
        const ExportFormat format = m_store.exportFormat();
        quality->setVisible(format == ExportFormat::jpg || format == ExportFormat::heic);
        readOut->setText(QString::number(std::lround(m_store.exportQuality() * 100)));
        caption->setText(QStringLiteral("To ")
            + (m_store.exportFolder() ? tildePath(*m_store.exportFolder()) : QStringLiteral("a folder you choose"))
            + QStringLiteral(" · originals stay untouched"));
    };
    connect(&m_store, &SendStore::exportFormatChanged, options, sync);
    connect(&m_store, &SendStore::exportQualityChanged, options, sync);
    connect(&m_store, &SendStore::exportFolderChanged, options, sync);
    sync();
    return options;
}

void SendPanel::rebuild()
{
    clear(m_scopes);
    auto *scopeRow = new QWidget(this);
    auto *scopeLayout = new QHBoxLayout(scopeRow);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    auto *group = new QButtonGroup(scopeRow);
    for (const SendScope scope : kAllSendScopes) {
        auto *button = new QPushButton(m_browser.title(scope), scopeRow);
        button->setCheckable(true);
        button->setChecked(m_model.scope() == scope);
        group->addButton(button);
        scopeLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, scope] {
            m_model.scopeStore = scope;
            QTimer::singleShot(0, this, &SendPanel::rebuild);
        });
    }
    m_scopes->addWidget(scopeRow);

    clear(m_choices);
    const SendPanelModel::Choice selected = m_model.choice();
    auto addChoice = [this, &selected](const SendPanelModel::Choice &choice, const QString &text, bool available) {
        auto *radio = new QRadioButton(text, this);
        radio->setChecked(choice == selected);
        radio->setAccessibleName(text);
        if (!available)
            radio->setForegroundRole(QPalette::PlaceholderText); // dimmed, yet it can be chosen
        connect(radio, &QRadioButton::clicked, this, [this, choice] {
            m_model.copyStore = choice;
            QTimer::singleShot(0, this, &SendPanel::rebuild);
        });
        m_choices->addWidget(radio);
    };
    for (const SendLocation &location : m_store.destinations()) {
        const bool connected = location.isConnected();
        addChoice({location.id},
            location.title() + QStringLiteral(" — ")
                + (connected ? tildePath(location.path) : QStringLiteral("not connected")),
            connected);
    }
    addChoice({}, QStringLiteral("Other folder… — chosen after you press Copy or Move"), true);

    const int count = int(m_model.photos().size());
    const bool runs = m_model.canRun(selected);
    m_copy->setText(QStringLiteral("Copy · %1").arg(count));
    m_copy->setAccessibleName(QStringLiteral("Copy"));
    m_copy->setEnabled(runs);
    m_move->setText(QStringLiteral("Move · %1").arg(count));
    m_move->setAccessibleName(QStringLiteral("Move"));
    m_move->setEnabled(runs);
    m_export->setText(QStringLiteral("Export · %1").arg(count));
    m_export->setAccessibleName(QStringLiteral("Export"));
    m_export->setEnabled(m_model.canExport());
    clear(m_backupRows);
    if (m_store.backups().isEmpty()) {
        auto *note = new QLabel(QStringLiteral("Optional. Add backup folders in Settings › Destinations; when on, "
                                               "backup runs in parallel with Copy and Move."),
            this);
        note->setWordWrap(true);
        note->setForegroundRole(QPalette::PlaceholderText);
        m_backupRows->addWidget(note);
    } else {
        for (const SendLocation &location : m_store.backups()) {
            auto *tick = new QCheckBox(location.title() + QStringLiteral(" — ")
                    + (location.isConnected() ? tildePath(location.path) : QStringLiteral("not connected")),
                this);
            tick->setChecked(location.enabled);
            tick->setEnabled(m_store.backupEnabled());
            const QUuid id = location.id;
            connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
                QList<SendLocation> list = m_store.backups();
                for (SendLocation &entry : list) {
                    if (entry.id == id)
                        entry.enabled = on;
                }
                m_store.setBackups(list);
            });
            m_backupRows->addWidget(tick);
        }
        auto *summary = new QLabel(m_model.backupSummary(), this);
        summary->setObjectName(QStringLiteral("backupSummary"));
        summary->setWordWrap(true);
        summary->setForegroundRole(QPalette::PlaceholderText);
        m_backupRows->addWidget(summary);
    }
    m_rejects->setText(m_model.rejectsTitle());
    m_rejects->setEnabled(m_model.rejects() > 0);
    setEnabled(!m_browser.isTransferring());
}

} // namespace quorl

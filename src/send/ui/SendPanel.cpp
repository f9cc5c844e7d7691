#include "send/ui/SendPanel.h"

#include "app/WindowOpener.h"
#include "browser/Browser.h"
#include "send/SendStore.h"
#include "send/Transfer.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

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

    layout->addWidget(caps(QStringLiteral("Backup"), this));
    m_summary = new QLabel(this);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    layout->addWidget(divider(this));

    layout->addWidget(caps(QStringLiteral("Export as"), this));
    m_export = new QPushButton(this);
    layout->addWidget(m_export);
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
        connect(&m_store, signal, this, &SendPanel::rebuild);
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
    m_summary->setText(m_model.backupSummary());
    m_rejects->setText(m_model.rejectsTitle());
    m_rejects->setEnabled(m_model.rejects() > 0);
    setEnabled(!m_browser.isTransferring());
}

} // namespace quorl

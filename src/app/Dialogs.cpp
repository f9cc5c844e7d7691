#include "app/Dialogs.h"

#include "browsing/ui/FolderDialogs.h"
#include "platform/Lanes.h"
#include "send/DesktopEntry.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quorl::Dialogs
{

namespace
{

// An alert's window title names the application: the message, in full inside the alert, would be cut in a
// title bar.
const QString kAlertTitle = QStringLiteral("Quorl");

constexpr int kAppIconSide = 24;
constexpr int kFieldWidth = 300;
constexpr int kFieldHeight = 24;

} // namespace

std::optional<QString> askName(QWidget *parent, const NameRequest &request)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *message = new QLabel(request.title, &dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto *info = new QLabel(request.info, &dialog);
    info->setWordWrap(true);
    auto *field = new QLineEdit(request.current, &dialog);
    field->setFixedSize(kFieldWidth, kFieldHeight);
    field->setAccessibleName(request.title);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *confirm = buttons->addButton(request.button, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    confirm->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(message);
    layout->addWidget(info);
    layout->addWidget(field);
    layout->addWidget(buttons);
    field->setFocus();
    // Once shown, so that typing replaces the whole name.
    QTimer::singleShot(0, field, &QLineEdit::selectAll);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

bool confirm(QWidget *parent, const Confirmation &confirmation)
{
    QMessageBox box(QMessageBox::Warning, kAlertTitle, confirmation.message, QMessageBox::NoButton, parent);
    box.setInformativeText(confirmation.info);
    QPushButton *yes = box.addButton(confirmation.button, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == yes;
}

QString runFolderPanel(QWidget *parent, const FolderRequest &request)
{
    // A title bar cuts a long text off: the title stays short and the explanation is a line of the panel.
    // The desktop's own dialog has no room for such a line, so the panel is Qt's, inside one of ours.
    QDialog panel(parent);
    panel.setObjectName(QStringLiteral("folderPanel"));
    panel.setWindowTitle(request.title.isEmpty() ? request.message : request.title);
    auto *column = new QVBoxLayout(&panel);
    if (!request.message.isEmpty() && request.message != panel.windowTitle()) {
        auto *message = new QLabel(request.message, &panel);
        message->setObjectName(QStringLiteral("folderPanelMessage"));
        message->setTextFormat(Qt::PlainText);
        message->setWordWrap(true);
        column->addWidget(message);
    }
    keepPanelSettingsOwn();
    auto *files = new QFileDialog(&panel);
    // A part of the panel, not a window of its own (a dialog's constructor makes one of any widget).
    files->setWindowFlags(Qt::Widget);
    files->setOption(QFileDialog::DontUseNativeDialog, true);
    files->setFileMode(QFileDialog::Directory);
    files->setOption(QFileDialog::ShowDirsOnly, true);
    files->setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.startFolder.isEmpty())
        files->setDirectory(request.startFolder);
    column->addWidget(files);
    QObject::connect(files, &QDialog::finished, &panel, &QDialog::done);
    const QStringList chosen = panel.exec() == QDialog::Accepted ? files->selectedFiles() : QStringList();
    forgetPanelFolder(*files);
    return chosen.value(0);
}

namespace
{

// Every application's icon takes the same square, so that the names line up and every row is as high: a
// smaller icon is centred in it, and an application without one, where the theme has no generic icon either,
// leaves it empty.
QIcon squareIcon(const QIcon &icon, qreal dpr)
{
    const QSize side(kAppIconSide, kAppIconSide);
    QPixmap square(side * dpr);
    square.setDevicePixelRatio(dpr);
    square.fill(Qt::transparent);
    if (!icon.isNull()) {
        const QPixmap pixmap = icon.pixmap(side, dpr);
        const QSizeF size = pixmap.deviceIndependentSize();
        QPainter painter(&square);
        painter.drawPixmap(QPointF((side.width() - size.width()) / 2, (side.height() - size.height()) / 2), pixmap);
    }
    return QIcon(square);
}

} // namespace

QString chooseEditorApplication(QWidget *parent, const Lanes &lanes)
{
    // The installed applications by their names and icons, as the desktop's application chooser lists them.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("editorChooser"));
    dialog.setWindowTitle(QStringLiteral("Choose Editor"));
    auto *column = new QVBoxLayout(&dialog);
    auto *list = new QListWidget(&dialog);
    list->setAccessibleName(QStringLiteral("Applications"));
    list->setIconSize(QSize(kAppIconSide, kAppIconSide));
    list->setMinimumSize(360, 420);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *choose = buttons->addButton(QStringLiteral("Choose Editor"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    choose->setDefault(true);
    choose->setEnabled(false);
    column->addWidget(list);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::currentItemChanged, choose, [choose](QListWidgetItem *item) {
        choose->setEnabled(item != nullptr);
    });
    // Reading the applications' files is the disk's work: a worker reads them, the list fills when they are in.
    lanes.run(
        Lane::background, list, &DesktopEntry::installed, [](QListWidget &list, const QList<DesktopEntry> &entries) {
            for (const DesktopEntry &entry : entries) {
                QIcon icon = QFileInfo(entry.icon).isAbsolute() ? QIcon(entry.icon) : QIcon::fromTheme(entry.icon);
                if (icon.isNull())
                    icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
                auto *item = new QListWidgetItem(squareIcon(icon, list.devicePixelRatioF()), entry.name, &list);
                item->setData(Qt::UserRole, entry.path);
                item->setToolTip(entry.path);
            }
        });
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return QString();
    return list->currentItem()->data(Qt::UserRole).toString();
}

void alert(QWidget *parent, const QString &message, const QString &informative)
{
    QMessageBox box(QMessageBox::Warning, kAlertTitle, message, QMessageBox::Ok, parent);
    box.setInformativeText(informative);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool alertFreeUpRefused(QWidget *parent, const QString &message, const QString &informative)
{
    QMessageBox box(QMessageBox::Warning, kAlertTitle, message, QMessageBox::NoButton, parent);
    box.setInformativeText(informative);
    QPushButton *reveal = box.addButton(QStringLiteral("Show in File Manager"), QMessageBox::AcceptRole);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    box.setDefaultButton(reveal);
    box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == reveal;
}

bool askToStopJobs(QWidget *parent, QPointer<QDialog> *shown)
{
    QMessageBox box(QMessageBox::Warning,
        kAlertTitle,
        QStringLiteral("A copy, move, export or import is still running."),
        QMessageBox::NoButton,
        parent);
    box.setInformativeText(QStringLiteral("Stop it and quit? Quorl quits as soon as it has stopped."));
    QPushButton *stop = box.addButton(QStringLiteral("Stop and Quit"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    if (shown)
        *shown = &box;
    box.exec();
    return box.clickedButton() == stop;
}

} // namespace quorl::Dialogs

/*
 * Runs modal dialogs with exec(). Each function builds a QDialog, QMessageBox or QFileDialog on
 * the stack, blocks until it is dismissed and returns the outcome as a value: an optional name, a
 * bool, or a path that is empty on cancel. The message boxes find the choice by comparing
 * clickedButton() with the button they added, so Escape or closing the box counts as a refusal.
 */
#include "app/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace quorl::Dialogs
{

namespace
{

// The folder of the installed applications: the system's, else the first applications folder there is.
QString applicationsFolder()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // /usr/share comes first. For example, if both ~/.local/share/applications and
    // /usr/share/applications exist, the second wins; if no listed folder exists, the home folder
    // is used.
    for (const QString &folder : folders) {
        if (folder.startsWith(QLatin1String("/usr/share")) && QDir(folder).exists())
            return folder;
    }
    for (const QString &folder : folders) {
        if (QDir(folder).exists())
            return folder;
    }
    return QDir::homePath();
}

// An alert's window title names the application: the message, in full inside the alert, would be cut in a
// title bar.
const QString kAlertTitle = QStringLiteral("Quorl");

constexpr int kFieldWidth = 300;
constexpr int kFieldHeight = 24;

} // namespace

std::optional<QString> askName(QWidget *parent, const NameRequest &request)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    // The layout and widgets are parented to the stack dialog, so they are destroyed when the
    // function returns.
    auto *layout = new QVBoxLayout(&dialog);
    auto *message = new QLabel(request.title, &dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto *info = new QLabel(request.info, &dialog);
    info->setWordWrap(true);
    // Pre-filled with the current name. Cancel returns nullopt rather than an empty string, so an
    // empty name can still be told apart from a cancel.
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
    // Read after exec; the field still exists until the function returns.
    return field->text();
}

bool confirm(QWidget *parent, const Confirmation &confirmation)
{
    QMessageBox box(QMessageBox::Warning, kAlertTitle, confirmation.message, QMessageBox::NoButton, parent);
    box.setInformativeText(confirmation.info);
    QPushButton *yes = box.addButton(confirmation.button, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // The confirm button is the default, so Return confirms; Escape picks Cancel, which returns
    // false.
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == yes;
}

QString runFolderPanel(QWidget *parent, const FolderRequest &request)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The panel has no line of its own for the message: the title carries it after the panel's own title.
    dialog.setWindowTitle(
        request.title.isEmpty() ? request.message : request.title + QStringLiteral(" — ") + request.message);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(request.startFolder);
    // The empty list is checked as well, so that first() is never called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString chooseEditorApplication(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("Choose Editor"), applicationsFolder());
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Only .desktop entries are offered, and the path returned is the entry file itself.
    dialog.setNameFilter(QStringLiteral("Applications (*.desktop)"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose Editor"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void alert(QWidget *parent, const QString &message, const QString &informative)
{
    // Offers only an OK button and returns nothing.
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
    // Reveal is the default and returns true; OK, which is also the escape button, returns false.
    box.setDefaultButton(reveal);
    box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == reveal;
}

bool askToStopJobs(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning,
        kAlertTitle,
        QStringLiteral("A copy, move, export or import is still running."),
        QMessageBox::NoButton,
        parent);
    box.setInformativeText(QStringLiteral("Stop it and quit? Quorl quits as soon as it has stopped."));
    QPushButton *stop = box.addButton(QStringLiteral("Stop and Quit"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so neither Return nor Escape stops the
    // jobs; only a click on the destructive button returns true.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == stop;
}

} // namespace quorl::Dialogs

/*
 * Connects the file prompts to modal Qt dialogs over the window. One is a name dialog that returns
 * the typed text, or nothing on cancel. The other is a warning box that returns whether its
 * confirming button was pressed. Both hooks reach the window through a guarded pointer, so a
 * window that has closed leaves the dialogs without a parent.
 */
#include "files/ui/FilePromptDialogs.h"

#include "files/FilePrompts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

constexpr int kFieldWidth = 300;
constexpr int kFieldHeight = 24;

std::optional<QString> askName(QWidget *parent, const FilePrompts::NameRequest &request)
{
    // Made on the stack and run with exec: the call blocks until the dialog is answered, and the
    // widgets it owns go with it.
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
    // Made the default, so Return in the field accepts with the current text.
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
    // Cancel, Escape and closing the window all give no name; an accepted empty field gives an
    // empty string.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

bool confirm(QWidget *parent, const FilePrompts::Confirmation &confirmation)
{
    QMessageBox box(QMessageBox::Warning, confirmation.message, confirmation.message, QMessageBox::NoButton, parent);
    box.setInformativeText(confirmation.info);
    QPushButton *yes = box.addButton(confirmation.button, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    // Only the confirming button says yes; Escape maps to Cancel.
    return box.clickedButton() == yes;
}

} // namespace

void installFilePromptDialogs(FilePrompts &prompts, QWidget *window)
{
    QPointer<QWidget> parent(window);
    prompts.setNameAsker([parent](const FilePrompts::NameRequest &request) {
        return askName(parent, request);
    });
    prompts.setConfirmer([parent](const FilePrompts::Confirmation &confirmation) {
        return confirm(parent, confirmation);
    });
}

} // namespace quorl

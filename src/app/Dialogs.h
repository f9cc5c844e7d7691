#pragma once

// The modal dialogs with which the application answers the shell's questions, each over parent.

#include "shell/Questions.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace quorl
{
class Lanes;
} // namespace quorl

namespace quorl::Dialogs
{

// A message, its informative text, a name field and the request's button and "Cancel"; the field's text
// when the button was chosen.
std::optional<QString> askName(QWidget *parent, const NameRequest &request);
// A warning with the confirmation's button (the default) and "Cancel"; true for the button.
bool confirm(QWidget *parent, const Confirmation &confirmation);
// A folder dialog: folders only, one of them, new folders allowed; the chosen folder's path, empty when
// cancelled.
QString runFolderPanel(QWidget *parent, const FolderRequest &request);
// An installed application, listed by its name and icon; its .desktop file, empty when cancelled.
QString chooseEditorApplication(QWidget *parent, const Lanes &lanes);
// A warning with its informative text and OK.
void alert(QWidget *parent, const QString &message, const QString &informative);
// The refusal to free up space, with "Show in File Manager" (the default) and "OK"; true for the first.
bool alertFreeUpRefused(QWidget *parent, const QString &message, const QString &informative);
// A job still runs at quit: "Stop and Quit" and "Cancel" (the default); true for the first. shown (when given)
// holds the question while it is up, so that it can be withdrawn (closed as cancelled).
bool askToStopJobs(QWidget *parent, QPointer<QDialog> *shown = nullptr);

} // namespace quorl::Dialogs

/*
 * Gives the editor store two callbacks built on Qt dialogs: an application chooser that opens a
 * file dialog on desktop entries and returns the picked path, and a warning alert. Both look up
 * their parent window each time they run, not when they are installed.
 */
#include "send/ui/EditorDialogs.h"

#include "send/EditorStore.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>

namespace quorl
{

namespace
{

// The folder of the installed applications: the system's, else the first applications folder there is.
QString applicationsFolder()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : folders) {
        // Folders under /usr/share win; only when none of them exists is any other existing folder
        // taken, and the home folder when none exists at all.
        if (folder.startsWith(QLatin1String("/usr/share")) && QDir(folder).exists())
            return folder;
    }
    for (const QString &folder : folders) {
        if (QDir(folder).exists())
            return folder;
    }
    return QDir::homePath();
}

} // namespace

void installEditorDialogs(EditorStore &store, QWidget *window)
{
    // The QPointer turns null once the window is destroyed, so a later dialog then opens with no
    // parent.
    QPointer<QWidget> fallback(window);
    // Over the window the user works in: the Settings window when choosing, the main one when opening.
    const auto parentWindow = [fallback]() -> QWidget * {
        QWidget *active = QApplication::activeWindow();
        return active ? active : fallback.data();
    };
    store.setAppChooser([parentWindow] {
        QFileDialog dialog(parentWindow(), QStringLiteral("Choose Editor"), applicationsFolder());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("Applications (*.desktop)"));
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose Editor"));
        // Cancelling, or accepting with nothing selected, gives an empty string.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    });
    store.setAlert([parentWindow](const QString &message, const QString &informative) {
        QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok, parentWindow());
        box.setInformativeText(informative);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    });
}

} // namespace quorl

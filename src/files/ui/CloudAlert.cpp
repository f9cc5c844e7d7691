/*
 * Installs the alert the cloud watcher shows when a sync client refuses to free up space: a modal
 * warning over the window that reports whether the user chose to reveal the file.
 */
#include "files/ui/CloudAlert.h"

#include "files/CloudWatch.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace quorl
{

void installCloudAlert(CloudWatch &cloud, QWidget *window)
{
    // A guarded pointer: if the window is gone when an alert comes, the box opens without a parent
    // instead of a dangling one.
    QPointer<QWidget> parent(window);
    cloud.setRefusalAlert([parent](const QString &message, const QString &informative) {
        QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::NoButton, parent);
        box.setInformativeText(informative);
        QPushButton *reveal = box.addButton(QStringLiteral("Show in File Manager"), QMessageBox::AcceptRole);
        QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
        box.setDefaultButton(reveal);
        box.setEscapeButton(ok);
        box.exec();
        // True only for the reveal button; Escape and closing the box both land on OK, so they
        // give false.
        return box.clickedButton() == reveal;
    });
}

} // namespace quorl

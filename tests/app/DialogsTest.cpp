#include "app/Dialogs.h"

#include "TestSupport.h"
#include "platform/Lanes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

struct Shown {
    QString title;
    QString text;
    QString informative;
};

// Runs an alert, notes what its box shows once it is up, and answers it with the button of the given text.
Shown answer(const std::function<void()> &run, const QString &button)
{
    Shown shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        shown = {box->windowTitle(), box->text(), box->informativeText()};
        for (QAbstractButton *choice : box->buttons()) {
            if (choice->text() == button) {
                choice->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    });
    poll.start();
    run();
    return shown;
}

} // namespace

TEST(Dialogs, AlertsCarryTheApplicationsNameAsTitleAndTheWholeMessageInside)
{
    const QString message = QStringLiteral("Move 2 rejected photos to the Trash?");
    const QString info = QStringLiteral("You can put them back from the Trash.");
    bool confirmed = false;
    const Shown asked = answer(
        [&] {
            confirmed = Dialogs::confirm(nullptr, {message, info, QStringLiteral("Move to Trash")});
        },
        QStringLiteral("Move to Trash"));
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(asked.title, QStringLiteral("Quorl")) << "a short title, not the message cut in the title bar";
    EXPECT_EQ(asked.text, message);
    EXPECT_EQ(asked.informative, info);

    bool reveal = true;
    const Shown refused = answer(
        [&] {
            reveal = Dialogs::alertFreeUpRefused(nullptr, message, info);
        },
        QStringLiteral("OK"));
    EXPECT_FALSE(reveal);
    EXPECT_EQ(refused.title, QStringLiteral("Quorl"));
    EXPECT_EQ(refused.text, message);
}

namespace
{

// What a folder panel showed once it was up; it is cancelled then.
struct FolderPanelSeen {
    QString title;
    QString message; // the explanation inside the panel
    QString directory;
    bool nativeless = false;
    bool inside = false; // the folder list is a visible part of the panel, not a window of its own
};

FolderPanelSeen cancelFolderPanel(const std::function<void()> &run)
{
    FolderPanelSeen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *files = modal ? modal->findChild<QFileDialog *>() : nullptr;
        if (!files || !modal->isVisible())
            return;
        poll.stop();
        seen.title = modal->windowTitle();
        if (auto *message = modal->findChild<QLabel *>(QStringLiteral("folderPanelMessage")))
            seen.message = message->isVisible() ? message->text() : QString();
        seen.directory = files->directory().absolutePath();
        seen.nativeless = files->testOption(QFileDialog::DontUseNativeDialog);
        seen.inside = !files->isWindow() && files->isVisible();
        qobject_cast<QDialog *>(modal)->reject();
    });
    poll.start();
    run();
    return seen;
}

} // namespace

// A title bar cuts a long text off: the folder panel keeps its title short and shows its explanation inside.
TEST(Dialogs, FolderPanelsKeepTheTitleShortAndShowTheExplanationInside)
{
    test::TempDir start;
    const FolderRequest request{QStringLiteral("Add Destination Folder"),
        QStringLiteral("Add Folder"),
        QStringLiteral("Choose a folder to copy or move photos to. You can rename it in the list afterwards."),
        start.path()};
    QString chosen = QStringLiteral("unset");
    const FolderPanelSeen seen = cancelFolderPanel([&] {
        chosen = Dialogs::runFolderPanel(nullptr, request);
    });
    EXPECT_EQ(seen.title, request.title);
    EXPECT_EQ(seen.message, request.message);
    EXPECT_EQ(seen.directory, QDir(start.path()).absolutePath());
    EXPECT_TRUE(seen.nativeless) << "the desktop's own panel has no room for the explanation";
    EXPECT_TRUE(seen.inside) << "the folders are shown in the panel with the explanation";
    EXPECT_EQ(chosen, QString()) << "cancelled";

    // A panel without a title of its own ("Copy 2 Photos to…") has its short message as the title.
    const FolderPanelSeen copy = cancelFolderPanel([&] {
        Dialogs::runFolderPanel(
            nullptr, {QString(), QStringLiteral("Copy Here"), QStringLiteral("Copy 2 photos to…"), start.path()});
    });
    EXPECT_EQ(copy.title, QStringLiteral("Copy 2 photos to…"));
}

// The editor chooser lists the installed applications by the names their desktop files give, in the order people
// read names, with their icons, and leaves out the ones that ask not to be listed. Every row keeps the icon's
// square, also without an icon or with a smaller one, so the names line up and the rows are as high.
TEST(Dialogs, TheEditorChooserListsApplicationsByName)
{
    test::TempDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("applications")));
    const auto write = [&](const QString &name, const QByteArray &text) {
        QFile file(data.file(QStringLiteral("applications/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("org.example.Viewer.desktop"),
        "[Desktop Entry]\nType=Application\nName=Example Viewer\nExec=viewer %F\nIcon=image-x-generic\n");
    write(QStringLiteral("org.vim.Vim.desktop"), "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\n");
    write(QStringLiteral("org.gnome.gThumb.desktop"),
        "[Desktop Entry]\nType=Application\nName=gThumb\nExec=gthumb %U\nIcon=org.example.NoSuchIcon\n");
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(data.file(QStringLiteral("small.png"))));
    write(QStringLiteral("org.example.Darktable.desktop"),
        "[Desktop Entry]\nType=Application\nName=darktable\nExec=darktable %U\nIcon="
            + QFile::encodeName(data.file(QStringLiteral("small.png"))) + "\n");
    write(QStringLiteral("org.example.Helper.desktop"),
        "[Desktop Entry]\nType=Application\nName=Hidden Helper\nExec=helper\nNoDisplay=true\n");
    write(
        QStringLiteral("org.example.Link.desktop"), "[Desktop Entry]\nType=Link\nName=A Link\nURL=https://x\nExec=x\n");
    const QByteArray home = qgetenv("XDG_DATA_HOME");
    const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());

    QStringList names;
    QList<QSize> icons;
    QList<int> heights;
    QSize iconSize;
    QString chosen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *list = modal ? modal->findChild<QListWidget *>() : nullptr;
        if (modal && !list) {
            // Another kind of chooser: nothing to read the names from.
            qobject_cast<QDialog *>(modal)->reject();
            return;
        }
        if (!list || list->count() == 0)
            return;
        poll.stop();
        iconSize = list->iconSize();
        for (int i = 0; i < list->count(); ++i) {
            names.append(list->item(i)->text());
            icons.append(list->item(i)->icon().actualSize(iconSize));
            heights.append(list->visualItemRect(list->item(i)).height());
        }
        list->setCurrentRow(1);
        qobject_cast<QDialog *>(modal)->accept();
    });
    poll.start();
    chosen = Dialogs::chooseEditorApplication(nullptr, Lanes());
    qputenv("XDG_DATA_HOME", home);
    qputenv("XDG_DATA_DIRS", dirs);

    EXPECT_EQ(names,
        (QStringList{QStringLiteral("darktable"),
            QStringLiteral("Example Viewer"),
            QStringLiteral("gThumb"),
            QStringLiteral("Vim")}))
        << "by name, whatever the case; hidden entries and links left out";
    EXPECT_EQ(icons, QList<QSize>(names.size(), iconSize)) << "every row keeps the icon's square";
    EXPECT_EQ(heights, QList<int>(names.size(), heights.value(0))) << "every row as high";
    EXPECT_EQ(chosen, data.file(QStringLiteral("applications/org.example.Viewer.desktop")));
}

// The question whether to stop the jobs at quit, withdrawn while it is up (the jobs ended by themselves), leaves the
// screen as if cancelled: no question stays saying a job runs.
TEST(Dialogs, AWithdrawnQuitQuestionLeavesTheScreen)
{
    QPointer<QDialog> shown;
    bool wasUp = false;
    QTimer::singleShot(50, [&] {
        wasUp = shown && shown->isVisible() && QApplication::activeModalWidget() == shown;
        if (shown)
            shown->reject();
    });
    EXPECT_FALSE(Dialogs::askToStopJobs(nullptr, &shown));
    EXPECT_TRUE(wasUp);
    EXPECT_FALSE(shown) << "the question is gone";
}

// The folder panels of the application as main() builds it: where each starts and what it says, seen in the
// panel itself once it is up (the application's own dialogs, not the test's answers).

#include "TestApplication.h"
#include "TestSupport.h"
#include "app/Application.h"
#include "app/Scenes.h"
#include "app/SettingsWindow.h"
#include "appwidgets/AppCommands.h"
#include "browserstate/Browser.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "commands/CommandId.h"
#include "context/AppContext.h"
#include "import/ImportPlanner.h"
#include "send/SendLocation.h"
#include "send/SendStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

struct Seen {
    bool shown = false;
    QString title;
    QString message;
    QString directory;
};

// Runs what opens a folder panel, notes what the panel shows once it is up, and cancels it.
Seen cancelPanel(const std::function<void()> &run)
{
    Seen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *files = qobject_cast<QFileDialog *>(modal);
        if (!files && modal)
            files = modal->findChild<QFileDialog *>();
        if (!files || !modal->isVisible())
            return;
        poll.stop();
        seen.shown = true;
        seen.title = modal->windowTitle();
        if (auto *message = modal->findChild<QLabel *>(QStringLiteral("folderPanelMessage")))
            seen.message = message->text();
        seen.directory = files->directory().absolutePath();
        qobject_cast<QDialog *>(modal)->reject();
    });
    poll.start();
    run();
    // A panel that starts in the open folder opens once that folder answered a look off the UI thread.
    if (!QTest::qWaitFor([&seen] {
            return seen.shown;
        }))
        poll.stop();
    return seen;
}

class FolderPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"a.jpg", "b.jpg"})
            ASSERT_TRUE(writeImage(photos.file(QString::fromLatin1(name))));
        // Started from a directory that means nothing to the user.
        previous = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        app.answering = false;
        app.application().finishLaunching();
    }

    void TearDown() override { QDir::setCurrent(previous); }

    void openPhotos()
    {
        app.context().opener().open(photos.path());
        QTRY_VERIFY(!app.context().loader().isLoading());
        QTRY_COMPARE(app.context().browser().photos().size(), 2);
    }

    static QString path(const QString &folder) { return QDir(folder).absolutePath(); }

    TempDir photos;
    TempDir elsewhere;
    QString previous;
    OwnApplication app;
};

} // namespace

TEST_F(FolderPanels, StartInTheOpenFolderAndNeverInTheDirectoryQuorlWasStartedFrom)
{
    // No folder open yet: the Pictures folder, or home when there is none.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString none = QDir(pictures).exists() ? path(pictures) : path(QDir::homePath());
    const Seen favoriteBefore = cancelPanel([&] {
        Application::commandsFor(app.context())->run(CommandId::addFavorite);
    });
    ASSERT_TRUE(favoriteBefore.shown);
    EXPECT_EQ(favoriteBefore.directory, none);

    openPhotos();

    const struct {
        const char *what;
        std::function<void()> run;
    } panels[] = {
        {"Copy Selected Photo to…",
            [&] {
                Application::commandsFor(app.context())->run(CommandId::copySelectedTo);
            }},
        {"Move Selected Photo to…",
            [&] {
                Application::commandsFor(app.context())->run(CommandId::moveSelectedTo);
            }},
        {"Add Favorite…",
            [&] {
                Application::commandsFor(app.context())->run(CommandId::addFavorite);
            }},
        {"Import From Folder",
            [&] {
                app.context().importPlanner().chooseFolder();
            }},
    };

    for (const auto &panel : panels) {
        SCOPED_TRACE(panel.what);
        const Seen seen = cancelPanel(panel.run);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.directory, path(photos.path()));
        EXPECT_NE(seen.directory, path(elsewhere.path()));
    }
}

// The Destinations page: a new backup starts in the open folder, a changed destination in its own folder,
// each panel with a short title and its explanation inside.
TEST_F(FolderPanels, TheDestinationsChoosersStartWhereTheUserIsAndExplainInside)
{
    openPhotos();
    TempDir destination;
    SendStore &store = app.context().sendStore();
    store.setDestinations({SendLocation::forChosenFolder(destination.path())});
    auto *settings = qobject_cast<SettingsWindow *>(app.application().scenes().open(Scene::settings));
    ASSERT_TRUE(settings);
    QTabWidget *tabs = settings->tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == QStringLiteral("Destinations"))
            tabs->setCurrentIndex(i);
    }
    processPendingEvents();
    QAbstractButton *change = nullptr;
    QAbstractButton *addBackup = nullptr;
    for (QAbstractButton *button : tabs->currentWidget()->findChildren<QAbstractButton *>()) {
        if (button->text() == QStringLiteral("Change…"))
            change = button;
        if (button->text() == QStringLiteral("Add Backup Folder…"))
            addBackup = button;
    }
    ASSERT_TRUE(change);
    ASSERT_TRUE(addBackup);
    const Seen changed = cancelPanel([&] {
        change->click();
    });
    ASSERT_TRUE(changed.shown);
    EXPECT_EQ(changed.directory, path(destination.path())) << "the chosen location's folder";
    EXPECT_EQ(changed.title, QStringLiteral("Change Folder"));
    EXPECT_TRUE(changed.message.startsWith(QStringLiteral("New folder for "))) << changed.message.toStdString();
    const Seen backup = cancelPanel([&] {
        addBackup->click();
    });
    ASSERT_TRUE(backup.shown);
    EXPECT_EQ(backup.directory, path(photos.path()));
    EXPECT_EQ(backup.title, QStringLiteral("Add Backup Folder"));
    EXPECT_EQ(backup.message,
        QStringLiteral("Choose a backup folder — on an external drive, a mounted network share or a cloud drive."));
}

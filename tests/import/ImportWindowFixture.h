#pragma once

#include "ImportFixtures.h"
#include "TestApplication.h"
#include "app/Application.h"
#include "app/Scenes.h"
#include "context/AppContext.h"
#include "import/ui/ImportWindow.h"

#include <QPointer>
#include <QTest>

namespace quorl::test
{

// The application as main() builds it, on settings and a cache of the test's own, its card watch following
// fake volumes, the user's answers the test's: the import the windows and the tray act on.
struct ImportAppFixture {
    TempDir dir;
    TempDir cache;
    FakeVolumes volumes;
    RecordingShell answers;
    Defaults defaults{dir.file("settings.json")};
    Application application{defaults, onVolumes(applicationOptions(cache.path()), volumes, answers)};
    AppContext &context = application.context();
    ImportSettings &settings = context.importSettings();
    ImportState &state = context.importState();
    ImportPlanner &planner = context.importPlanner();
    ImportRunner &runner = context.importRunner();

    void holdCopies(QSemaphore &go) { test::holdCopies(runner, go); }

private:
    static Application::Options onVolumes(Application::Options options, FakeVolumes &volumes, Shell &answers)
    {
        options.volumes = &volumes.monitor();
        options.answers = &answers;
        return options;
    }
};

// The application's import window: a library and a backup folder in the test's folder, folder panels answered
// by the test, ejects recorded and the card watch started.
struct ImportWindowFixture : ImportAppFixture {
    QString library = dir.file(QStringLiteral("library"));
    QStringList panelAnswers; // taken in order; none left answers as a cancel
    QStringList panelTitles;
    QStringList ejected;

    ImportWindowFixture()
    {
        settings.setPhotoFolder(library);
        settings.setVideoFolder(dir.file(QStringLiteral("videos")));
        settings.setBackups({});
        settings.setBackupEnabled(false);
        answers.folder = [this](const FolderRequest &request) {
            panelTitles.append(request.title);
            return panelAnswers.isEmpty() ? QString() : panelAnswers.takeFirst();
        };
        runner.setEjector([this](const QString &volume) -> std::optional<QString> {
            ejected.append(volume);
            return std::nullopt;
        });
        planner.startWatching();
    }

    // The "import" scene, opened as the tray, the menu and the card watch open it (shown again when the card
    // watch opened it first) on the first call.
    ImportWindow &window()
    {
        if (!m_window)
            m_window = qobject_cast<ImportWindow *>(application.scenes().open(Scene::import));
        EXPECT_TRUE(m_window);
        return *m_window;
    }

    // The import window's view; the window opens when it is not open yet.
    ImportView &view() { return *window().view(); }

    // A card of three photos of 7 Dec 2026 and a video, in the test's folder "media".
    QString card(const QString &name) { return cameraCard(dir.path(), name); }

    bool waitFor(ImportState::Phase phase)
    {
        return QTest::qWaitFor(
            [&] {
                return state.phase() == phase;
            },
            10000);
    }

private:
    QPointer<ImportWindow> m_window;
};

} // namespace quorl::test

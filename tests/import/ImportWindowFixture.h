#pragma once

#include "ImportFixtures.h"
#include "shell/WindowOpener.h"
#include "import/ui/ImportPanels.h"
#include "import/ui/ImportWindow.h"

#include <QTest>

namespace quorl::test
{

// The import window on a model of its own: fake volumes, a library and a backup folder in the test's folder,
// folder panels answered by the test and ejects recorded.
struct ImportWindowFixture : ImportFixture {
    QString library = dir.file(QStringLiteral("library"));
    QStringList panelAnswers; // taken in order; none left answers as a cancel
    QStringList panelTitles;
    QStringList ejected;
    ImportWindow window{model, settings};

    ImportWindowFixture()
    {
        WindowOpener::setAction([](const QString &) {});
        settings.setPhotoFolder(library);
        settings.setVideoFolder(dir.file(QStringLiteral("videos")));
        settings.setBackups({});
        settings.setBackupEnabled(false);
        ImportPanels::setFolderPanel([this](const FolderRequest &request) {
            panelTitles.append(request.title);
            return panelAnswers.isEmpty() ? QString() : panelAnswers.takeFirst();
        });
        model.setEjector([this](const QString &volume) -> std::optional<QString> {
            ejected.append(volume);
            return std::nullopt;
        });
        model.startWatching();
    }

    ~ImportWindowFixture()
    {
        ImportPanels::setFolderPanel({});
        WindowOpener::setAction({});
    }

    ImportView &view() { return *window.view(); }

    // A card of three photos of 7 Dec 2026 and a video, in the test's folder "media".
    QString card(const QString &name) { return cameraCard(dir.path(), name); }

    bool waitFor(ImportModel::Phase phase)
    {
        return QTest::qWaitFor(
            [&] {
                return model.phase() == phase;
            },
            10000);
    }
};

} // namespace quorl::test

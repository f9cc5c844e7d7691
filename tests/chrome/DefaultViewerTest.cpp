#include "TestSupport.h"
#include "browser/BrowserTypes.h"
#include "chrome/Prefs.h"

#include <QCoreApplication>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

const QString kPackagedDesktopFile = QStringLiteral(QUORL_SOURCE_DIR "/packaging/org.quorl.Quorl.desktop");

// Sets or clears an environment variable for the length of a test.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const std::optional<QString> &value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
        if (value)
            qputenv(name, QFile::encodeName(*value));
        else
            qunsetenv(name);
    }

    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// A desktop of our own: XDG data and config homes in a fixture folder, no desktop environment named,
// so that xdg-mime takes its freedesktop mimeapps.list path.
struct DesktopFixture {
    test::TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file(QStringLiteral("data"))};
    ScopedEnv configHome{"XDG_CONFIG_HOME", dir.file(QStringLiteral("config"))};
    ScopedEnv desktop{"XDG_CURRENT_DESKTOP", std::nullopt};
    ScopedEnv kde{"KDE_FULL_SESSION", std::nullopt};

    QString applications(const QString &name = {}) const
    {
        return dir.file(QStringLiteral("data/applications/")) + name;
    }

    // Quorl's packaged desktop file, launching a program that exists here (xdg-mime only names a
    // default application whose program it can find).
    void installQuorl() const
    {
        QString text = QString::fromUtf8(test::readBytes(kPackagedDesktopFile));
        text.replace(QStringLiteral("Exec=quorl"), QStringLiteral("Exec=") + QCoreApplication::applicationFilePath());
        ASSERT_TRUE(test::writeBytes(applications(Prefs::desktopFileName()), text.toUtf8()));
    }

    void installOther() const
    {
        ASSERT_TRUE(test::writeBytes(applications(QStringLiteral("other.desktop")),
            "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\nMimeType=image/png;\n"));
    }
};

QString xdgMimeDefault(const QString &mimeType)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")),
        {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(DefaultViewer, DeclaredTypesAreTheDesktopEntrysMimeTypeList)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("a.desktop"));
    ASSERT_TRUE(test::writeBytes(path,
        "# MimeType=text/plain;\n"
        "[Desktop Action x]\nMimeType=text/html;\n"
        "[Desktop Entry]\nName=A\nMimeType = image/png;image/a\\;b;;image/gif\n"
        "[Other]\nMimeType=text/css;\n"));
    EXPECT_EQ(Prefs::declaredMimeTypes(path),
        (QStringList{QStringLiteral("image/png"), QStringLiteral("image/a;b"), QStringLiteral("image/gif")}));
    EXPECT_TRUE(Prefs::declaredMimeTypes(dir.file(QStringLiteral("missing.desktop"))).isEmpty());
}

TEST(DefaultViewer, ViewerTypesSkipFoldersRepeatsAndUnknownTypes)
{
    // The fallback as the MIME database of Debian 12 has it: image/heic is an alias of image/heif.
    const QStringList fallback{QStringLiteral("image/jpeg"),
        QStringLiteral("image/png"),
        QStringLiteral("image/heif"),
        QStringLiteral("image/webp"),
        QStringLiteral("image/tiff"),
        QStringLiteral("image/gif"),
        QStringLiteral("image/bmp"),
        QStringLiteral("image/x-dcraw")};

    const struct {
        const char *rule;
        QStringList declared;
        QStringList expected;
    } rows[] = {
        {"nothing declared gives the fallback", {}, fallback},
        {"only a folder declared gives the fallback", {QStringLiteral("inode/directory")}, fallback},
        {"only unknown types give the fallback", {QStringLiteral("image/x-quorl-nothing")}, fallback},
        {"folders and repeats are skipped, order kept",
            {QStringLiteral("image/png"),
                QStringLiteral("inode/directory"),
                QStringLiteral("image/png"),
                QStringLiteral("image/jpeg")},
            {QStringLiteral("image/png"), QStringLiteral("image/jpeg")}},
        {"an unknown type is dropped, the rest kept",
            {QStringLiteral("image/x-quorl-nothing"), QStringLiteral("image/gif")},
            {QStringLiteral("image/gif")}},
        {"aliases become their canonical type once",
            {QStringLiteral("image/heic"), QStringLiteral("image/heif"), QStringLiteral("image/x-psd")},
            {QStringLiteral("image/heif"), QStringLiteral("image/vnd.adobe.photoshop")}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(Prefs::viewerTypes(row.declared), row.expected);
    }
}

TEST(DefaultViewer, PackagedDesktopFileDeclaresEveryPhotoFormatItsDatabaseKnows)
{
    const QStringList declared = Prefs::declaredMimeTypes(kPackagedDesktopFile);
    ASSERT_FALSE(declared.isEmpty());
    // Declared names are canonical and known, so the desktop sees exactly these.
    EXPECT_EQ(Prefs::viewerTypes(declared), declared);

    const QMimeDatabase database;
    for (const QString &extension : imageExtensions()) {
        const QMimeType type =
            database.mimeTypeForFile(QStringLiteral("photo.") + extension, QMimeDatabase::MatchExtension);
        if (type.isDefault())
            continue; // a format shared-mime-info has no type for (Samsung SRW)
        SCOPED_TRACE(extension.toStdString());
        EXPECT_TRUE(declared.contains(type.name())) << type.name().toStdString();
    }
    for (const auto &headline : Prefs::headlineTypes()) {
        SCOPED_TRACE(headline.name.toStdString());
        EXPECT_TRUE(declared.contains(database.mimeTypeForName(headline.id).name()));
    }
}

TEST(DefaultViewer, ViewerTypesReadTheInstalledDesktopFile)
{
    DesktopFixture desktop;
    EXPECT_TRUE(Prefs::installedDesktopFile().isEmpty());
    EXPECT_EQ(Prefs::viewerTypes(), Prefs::viewerTypes(QStringList()));

    desktop.installQuorl();
    EXPECT_EQ(Prefs::installedDesktopFile(), desktop.applications(Prefs::desktopFileName()));
    EXPECT_EQ(Prefs::viewerTypes(), Prefs::declaredMimeTypes(kPackagedDesktopFile));
}

TEST(DefaultViewer, StatusAgreesWithXdgMime)
{
    DesktopFixture desktop;
    desktop.installQuorl();
    desktop.installOther();
    ASSERT_TRUE(test::writeBytes(desktop.applications(QStringLiteral("mimeapps.list")),
        "[Default Applications]\n"
        "image/jpeg=org.quorl.Quorl.desktop\n"
        "image/png=other.desktop\n"
        "image/gif=org.quorl.Quorl.desktop\n"
        "image/webp=missing.desktop\n"));

    const Prefs::ViewerStatus status = Prefs::defaultViewerStatus();
    EXPECT_TRUE(status.quorl.contains(QStringLiteral("JPG")));
    EXPECT_TRUE(status.quorl.contains(QStringLiteral("GIF")));
    EXPECT_TRUE(status.others.contains(QStringLiteral("PNG")));
    EXPECT_EQ(status.quorl.size() + status.others.size(), Prefs::headlineTypes().size());

    const QMimeDatabase database;
    for (const auto &headline : Prefs::headlineTypes()) {
        SCOPED_TRACE(headline.name.toStdString());
        const bool ours = xdgMimeDefault(database.mimeTypeForName(headline.id).name()) == Prefs::desktopFileName();
        EXPECT_EQ(status.quorl.contains(headline.name), ours);
        EXPECT_EQ(status.others.contains(headline.name), !ours);
    }
}

TEST(DefaultViewer, UnknownHeadlineTypeIsInNeitherList)
{
    DesktopFixture desktop;
    const Prefs::ViewerStatus status =
        Prefs::defaultViewerStatus({{QStringLiteral("X"), QStringLiteral("image/x-quorl-nothing")},
            {QStringLiteral("JPG"), QStringLiteral("image/jpeg")}});
    EXPECT_TRUE(status.quorl.isEmpty());
    EXPECT_EQ(status.others, QStringList{QStringLiteral("JPG")});
}

TEST(DefaultViewer, MakeDefaultClaimsEveryDeclaredType)
{
    DesktopFixture desktop;
    desktop.installQuorl();

    const Prefs::MakeDefaultResult result = Prefs::makeDefaultViewer();
    EXPECT_EQ(result.total, Prefs::declaredMimeTypes(kPackagedDesktopFile).size());
    EXPECT_EQ(result.successes, result.total);

    const QString written =
        QString::fromUtf8(test::readBytes(desktop.dir.file(QStringLiteral("config/mimeapps.list"))));
    EXPECT_TRUE(written.contains(QStringLiteral("image/heif=org.quorl.Quorl.desktop")));
    const Prefs::ViewerStatus status = Prefs::defaultViewerStatus();
    EXPECT_EQ(status.quorl.size(), Prefs::headlineTypes().size());
    EXPECT_TRUE(status.others.isEmpty());
}

TEST(DefaultViewer, SetDefaultRefusesNamesTheDatabaseDoesNotKnow)
{
    DesktopFixture desktop;
    desktop.installQuorl();
    EXPECT_FALSE(Prefs::setDefaultViewer(QStringLiteral("--help")));
    EXPECT_FALSE(Prefs::setDefaultViewer(QStringLiteral("image/x-quorl-nothing")));
    EXPECT_FALSE(QFile::exists(desktop.dir.file(QStringLiteral("config/mimeapps.list"))));
    EXPECT_TRUE(Prefs::setDefaultViewer(QStringLiteral("image/x-psd")));
    EXPECT_TRUE(QString::fromUtf8(test::readBytes(desktop.dir.file(QStringLiteral("config/mimeapps.list"))))
                    .contains(QStringLiteral("image/vnd.adobe.photoshop=org.quorl.Quorl.desktop")));
}

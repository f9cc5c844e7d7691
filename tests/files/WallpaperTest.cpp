/*
 * Checks setting a photo as the desktop picture. The photo is first copied into the application's
 * Wallpapers folder, with a name built from the photo and a second. Formats the desktop cannot
 * show are converted to JPEG. Both GNOME background keys are then written through the real
 * gsettings, whose keyfile backend keeps the values in the test's config. `FakeGsettings` puts a
 * script ahead on the PATH that fails chosen keys. This shows a copy is removed after a failure
 * only while no setting names it yet. A taken name fails rather than overwriting, and an unknown
 * desktop fails without leaving a copy.
 */
#include "files/Wallpaper.h"

#include "TestSupport.h"
#include "platform/DesktopPicture.h"
#include "platform/Places.h"
#include "shell/SystemDesktop.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::readBytes;
using quorl::test::TempDir;

namespace
{

// Through the desktop the application runs on: these tests run its gsettings (or the test's own first on the
// PATH), where every other test answers from a FakeDesktop.
std::optional<QString> setWallpaper(const QString &photo, QString *error = nullptr)
{
    // A fresh `SystemDesktop` for each call, so it reads the environment that the fixture or
    // `FakeGsettings` has just set.
    SystemDesktop desktop;
    return Wallpaper::set(desktop, photo, error);
}

// GNOME's settings kept in a keyfile below the test's own config folder, never the session's dconf.
class WallpaperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
            GTEST_SKIP() << "gsettings is not installed";
        // Saves the environment first, so `TearDown` can put it back for later tests.
        m_backend = qgetenv("GSETTINGS_BACKEND");
        m_desktop = qgetenv("XDG_CURRENT_DESKTOP");
        qputenv("GSETTINGS_BACKEND", "keyfile");
        // A desktop list that includes GNOME, so the GNOME keys are chosen.
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        // Guards the recursive removal below, so it can only clear a folder under a test home.
        ASSERT_TRUE(QDir::homePath().contains(QLatin1String("test"))) << "the test home is not sandboxed";
        // Clears copies made by earlier tests, so each test sees only its own.
        QDir(Wallpaper::folder()).removeRecursively();
    }

    void TearDown() override
    {
        qputenv("GSETTINGS_BACKEND", m_backend);
        qputenv("XDG_CURRENT_DESKTOP", m_desktop);
    }

    // The string value gsettings prints, quotes and escapes taken off.
    static QString setting(const char *key)
    {
        QProcess p;
        p.start(QStringLiteral("gsettings"),
            {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), QString::fromLatin1(key)});
        p.waitForFinished(10000);
        const QString printed = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        // Output not wrapped in one matching pair of quotes, such as an empty reply, is returned
        // as printed.
        if (printed.size() < 2 || printed.front() != printed.back()
            || (printed.front() != QLatin1Char('\'') && printed.front() != QLatin1Char('"')))
            return printed;
        QString value;
        // Drops the outer quotes and keeps the character after each backslash. For example,
        // `'a\'b'` has six characters: the backslash at 2 is skipped, and the characters at 1, 3
        // and 4 give `a'b`.
        for (qsizetype i = 1; i + 1 < printed.size(); ++i) {
            if (printed.at(i) == QLatin1Char('\\') && i + 2 < printed.size())
                ++i;
            value += printed.at(i);
        }
        return value;
    }

    TempDir dir;

private:
    QByteArray m_backend, m_desktop;
};

} // namespace

TEST(WallpaperNames, CopiesAreNamedAfterThePhotoAndTheSecond)
{
    const struct {
        const char *rule, *photo, *name;
    } rows[] = {
        {"direct format keeps its extension, lower-cased", "/p/IMG_1.PNG", "IMG_1-1700000000.png"},
        {"TIFF is shown as it is", "/p/scan.tif", "scan-1700000000.tif"},
        {"WebP becomes a JPEG", "/p/a.b.webp", "a.b-1700000000.jpg"},
        {"HEIC becomes a JPEG", "/p/phone.HEIC", "phone-1700000000.jpg"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // The base name keeps everything before the last dot, and `-` plus the second is appended.
        // Thus `a.b.webp` at 1700000000 gives `a.b-1700000000.jpg`.
        EXPECT_EQ(Wallpaper::copyName(QString::fromUtf8(row.photo), 1700000000), QString::fromUtf8(row.name));
    }
    EXPECT_EQ(Wallpaper::folder(), Places::applicationData() + QStringLiteral("/Wallpapers"));
    // Quotes and backslashes in a name stay inside the one string gsettings reads.
    EXPECT_EQ(DesktopPicture::gvariantString(QStringLiteral("file:///it's a \\photo.png")),
        QStringLiteral("'file:///it\\'s a \\\\photo.png'"));
}

TEST_F(WallpaperTest, APhotoBecomesTheDesktopPictureFromACopyInTheWallpapersFolder)
{
    // The apostrophe in the name must survive both the file URI and gsettings quoting.
    const QString photo = dir.file(QStringLiteral("it's a photo.png"));
    ASSERT_TRUE(test::writeImage(photo, 32, 24));
    QString error;
    const std::optional<QString> copy = setWallpaper(photo, &error);
    ASSERT_TRUE(copy) << error.toStdString();
    EXPECT_EQ(QFileInfo(*copy).absolutePath(), Wallpaper::folder());
    EXPECT_TRUE(QFileInfo(*copy).fileName().startsWith(QStringLiteral("it's a photo-")));
    EXPECT_TRUE(copy->endsWith(QStringLiteral(".png")));
    EXPECT_EQ(readBytes(*copy), readBytes(photo));
    // The expected value is the fully encoded file URI, so the apostrophe and spaces appear as
    // gsettings stores them.
    const QString uri = QUrl::fromLocalFile(*copy).toString(QUrl::FullyEncoded);
    EXPECT_EQ(setting("picture-uri"), uri);
    // The light and dark keys name the same copy.
    EXPECT_EQ(setting("picture-uri-dark"), uri);
}

TEST_F(WallpaperTest, AFormatTheDesktopCannotShowIsConvertedToJpeg)
{
    const QString png = dir.file(QStringLiteral("source.png"));
    ASSERT_TRUE(test::writeImage(png, 40, 30));
    const QString webp = dir.file(QStringLiteral("W.webp"));
    // Makes a WebP from a PNG with vips, which must exit with 0.
    ASSERT_EQ(QProcess::execute(QStringLiteral("vips"), {QStringLiteral("copy"), png, webp}), 0);
    const std::optional<QString> copy = setWallpaper(webp);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->endsWith(QStringLiteral(".jpg")));
    QImageReader reader(*copy);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    // Same size as the source: converted, not scaled.
    EXPECT_EQ(reader.size(), QSize(40, 30));
}

TEST_F(WallpaperTest, ASecondCopyWithinOneSecondFailsAndNeverReplacesTheFirst)
{
    const QString photo = dir.file(QStringLiteral("P.jpg"));
    ASSERT_TRUE(test::writeImage(photo, 16, 16));
    ASSERT_TRUE(QDir().mkpath(Wallpaper::folder()));
    // The names of this second and the next are taken, as by a copy made a moment ago.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList taken;
    // The next second is taken too, so the test holds even if the clock ticks during the call.
    for (qint64 second : {now, now + 1}) {
        taken.append(Wallpaper::folder() + QLatin1Char('/') + Wallpaper::copyName(photo, second));
        ASSERT_TRUE(test::writeBytes(taken.last(), "the first copy"));
    }
    QString error;
    EXPECT_FALSE(setWallpaper(photo, &error));
    EXPECT_FALSE(error.isEmpty());
    // Both files keep their content: a taken name is never overwritten.
    for (const QString &first : taken)
        EXPECT_EQ(readBytes(first), QByteArray("the first copy"));
}

TEST_F(WallpaperTest, ADesktopWithoutAKnownSettingIsAFailure)
{
    // Set after `SetUp`, so this test alone runs on a desktop with no known setting.
    qputenv("XDG_CURRENT_DESKTOP", "SomethingElse");
    const QString photo = dir.file(QStringLiteral("P.png"));
    ASSERT_TRUE(test::writeImage(photo, 16, 16));
    QString error;
    EXPECT_FALSE(setWallpaper(photo, &error));
    EXPECT_FALSE(error.isEmpty());
    // The failure comes before any setting could name a copy, so no copy may stay.
    EXPECT_TRUE(QDir(Wallpaper::folder()).entryList(QDir::Files).isEmpty()) << "no setting names the copy";
}

// A gsettings of the test's own first on the PATH: it lists both GNOME keys and writes only those it is told
// to, failing the others.
class FakeGsettings
{
public:
    explicit FakeGsettings(const QStringList &writable)
        : m_path(qgetenv("PATH"))
        , m_desktop(qgetenv("XDG_CURRENT_DESKTOP"))
    {
        // `list-keys` reports both background keys. Any other call is handled by the case on the
        // third argument, which in `gsettings set schema key value` is the key.
        QString script =
            QStringLiteral("#!/bin/sh\n"
                           "if [ \"$1\" = list-keys ]; then printf 'picture-uri\\npicture-uri-dark\\n'; exit 0; fi\n"
                           "case \"$3\" in\n");
        // Each writable key gets a branch that exits with 0. Every other key falls through to
        // `exit 1`.
        for (const QString &key : writable)
            script += QStringLiteral("  %1) exit 0 ;;\n").arg(key);
        script += QStringLiteral("esac\nexit 1\n");
        const QString program = m_bin.file(QStringLiteral("gsettings"));
        EXPECT_TRUE(test::writeBytes(program, script.toUtf8()));
        // Owner-only read, write and execute, so the script can run.
        QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Prepended, so this script is found before any installed gsettings.
        qputenv("PATH", m_bin.path().toUtf8() + ':' + m_path);
        qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    }

    ~FakeGsettings()
    {
        // Restores PATH and desktop when the object goes, so each row of a test starts from the
        // original environment.
        qputenv("PATH", m_path);
        qputenv("XDG_CURRENT_DESKTOP", m_desktop);
    }

private:
    TempDir m_bin;
    QByteArray m_path, m_desktop;
};

TEST(WallpaperCopies, AFailedCallRemovesItsCopyOnlyWhileNoSettingNamesIt)
{
    // Guards the recursive removals below, as the fixture does.
    ASSERT_TRUE(QDir::homePath().contains(QLatin1String("test"))) << "the test home is not sandboxed";
    const TempDir dir;

    const struct {
        const char *rule;
        QStringList writable;
        bool succeeds;
        bool copyStays;
    } rows[] = {
        {"the first setting fails: nothing names the copy", {}, false, false},
        {"the dark variant fails after the light one named it", {QStringLiteral("picture-uri")}, false, true},
        {"both written", {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")}, true, true},
    };

    // A new photo name for each row, so no row's copy name can clash with an earlier one.
    int index = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Emptied before each row, so the count below holds only that row's copy.
        QDir(Wallpaper::folder()).removeRecursively();
        const FakeGsettings gsettings(row.writable);
        const QString photo = dir.file(QStringLiteral("P%1.jpg").arg(index++));
        ASSERT_TRUE(test::writeImage(photo, 16, 16));
        QString error;
        const std::optional<QString> copy = setWallpaper(photo, &error);
        EXPECT_EQ(copy.has_value(), row.succeeds) << error.toStdString();
        // A failed call leaves the copy only once a setting names it, as in the row where only the
        // light key was written.
        const QStringList copies = QDir(Wallpaper::folder()).entryList(QDir::Files);
        EXPECT_EQ(copies.size(), row.copyStays ? 1 : 0) << copies.join(QLatin1Char(' ')).toStdString();
    }
    // Leaves no copies behind for later tests.
    QDir(Wallpaper::folder()).removeRecursively();
}

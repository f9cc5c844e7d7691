#include "files/CloudFiles.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorl;
using quorl::test::TempDir;
using quorl::test::writeBytes;

namespace
{

// What a sync client leaves for a file it has not fetched: a size and no blocks.
bool makePlaceholder(const QString &path, off_t size = 2 * 1024 * 1024)
{
    return writeBytes(path, QByteArray()) && ::truncate(QFile::encodeName(path).constData(), size) == 0;
}

// Restores the standard fetch when a test ends.
struct BackendGuard {
    ~BackendGuard() { CloudFiles::setFetchBackend({}); }
};

} // namespace

TEST(CloudFiles, ProviderFollowsThePathRules)
{
    const struct {
        const char *rule, *path;
        std::optional<QString> provider;
    } rows[] = {
        {"iCloud folder itself", "/home/u/Library/Mobile Documents", QStringLiteral("iCloud Drive")},
        {"inside iCloud", "/home/u/Library/Mobile Documents/com~apple~CloudDocs/a.jpg", QStringLiteral("iCloud Drive")},
        {"CloudStorage without its slash", "/home/u/Library/CloudStorage", std::nullopt},
        {"CloudStorage itself with a slash", "/home/u/Library/CloudStorage/", std::nullopt},
        {"OneDrive", "/home/u/Library/CloudStorage/OneDrive-Personal/p", QStringLiteral("OneDrive")},
        {"Google Drive", "/home/u/Library/CloudStorage/GoogleDrive-account", QStringLiteral("Google Drive")},
        {"Dropbox", "/home/u/Library/CloudStorage/Dropbox/x", QStringLiteral("Dropbox")},
        {"Box", "/home/u/Library/CloudStorage/Box-Box", QStringLiteral("Box")},
        {"prefix match: BoxSync", "/home/u/Library/CloudStorage/BoxSync", QStringLiteral("Box")},
        {"prefix match: box", "/home/u/Library/CloudStorage/box", QStringLiteral("Box")},
        {"other provider by name", "/home/u/Library/CloudStorage/Nimbus-account/a", QStringLiteral("Nimbus")},
        {"leading dash", "/home/u/Library/CloudStorage/-Nimbus", QStringLiteral("Nimbus")},
        {"only dashes", "/home/u/Library/CloudStorage/---/a", QStringLiteral("the cloud")},
        {"dot components standardized",
            "/home/u/Library/./CloudStorage/../CloudStorage/Dropbox",
            QStringLiteral("Dropbox")},
        {"case-sensitive location", "/home/u/library/cloudstorage/Dropbox", std::nullopt},
        {"ordinary folder", "/home/u/Pictures", std::nullopt},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(CloudFiles::provider(QString::fromUtf8(row.path)), row.provider);
    }
}

TEST(CloudFiles, OnlineOnlyMeansARegularFileWithASizeAndNoBlocks)
{
    TempDir dir;
    ASSERT_TRUE(makePlaceholder(dir.file(QStringLiteral("sparse.jpg"))));
    ASSERT_TRUE(writeBytes(dir.file(QStringLiteral("local.jpg")), QByteArray(5000, 'x')));
    ASSERT_TRUE(writeBytes(dir.file(QStringLiteral("empty.jpg")), QByteArray()));
    ASSERT_EQ(::symlink("sparse.jpg", QFile::encodeName(dir.file(QStringLiteral("link.jpg"))).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    const struct {
        const char *rule, *name;
        bool cloudOnly;
    } rows[] = {
        {"sparse placeholder", "sparse.jpg", true},
        {"file with content", "local.jpg", false},
        {"empty file", "empty.jpg", false},
        {"symlink to a placeholder is not followed", "link.jpg", false},
        {"folder", "folder", false},
        {"missing entry", "missing.jpg", false},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(CloudFiles::isCloudOnly(dir.file(QString::fromUtf8(row.name))), row.cloudOnly);
    }
}

TEST(CloudFiles, DownloadAsksTheBackendOnlyForPlaceholdersAndTestsAgain)
{
    BackendGuard guard;
    TempDir dir;
    QStringList asked;

    const struct {
        const char *rule, *name;
        bool placeholder;
        const char *backend; // "fill", "nothing", "refuse", "remove"
        bool result;
        bool askedBackend;
    } rows[] = {
        {"local file: true at once", "a.jpg", false, "refuse", true, false},
        {"fetched: true", "b.jpg", true, "fill", true, true},
        {"read ran but still a placeholder: false", "c.jpg", true, "nothing", false, true},
        {"read did not take place: false", "d.jpg", true, "refuse", false, true},
        {"file vanished meanwhile: true", "e.jpg", true, "remove", true, true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString path = dir.file(QString::fromUtf8(row.name));
        if (row.placeholder)
            ASSERT_TRUE(makePlaceholder(path));
        else
            ASSERT_TRUE(writeBytes(path, "data"));
        const QByteArray mode = row.backend;
        asked.clear();
        CloudFiles::setFetchBackend([&asked, mode](const QString &p) {
            asked.append(p);
            if (mode == "fill")
                return writeBytes(p, QByteArray(4096, 'y'));
            if (mode == "remove")
                return QFile::remove(p);
            return mode == "nothing";
        });
        EXPECT_EQ(CloudFiles::download(path), row.result);
        EXPECT_EQ(!asked.isEmpty(), row.askedBackend);
    }
}

TEST(CloudFiles, StandardFetchReadsOneByteWithinItsTimeLimit)
{
    TempDir dir;
    const QString sparse = dir.file(QStringLiteral("s.jpg"));
    ASSERT_TRUE(makePlaceholder(sparse));
    EXPECT_TRUE(CloudFiles::readOneByte(sparse, std::chrono::seconds(10)));
    EXPECT_FALSE(CloudFiles::readOneByte(dir.file(QStringLiteral("missing.jpg")), std::chrono::seconds(10)));
    // A read the client never answers (here a FIFO without a writer) gives up at the limit.
    const QString fifo = dir.file(QStringLiteral("fifo.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(CloudFiles::readOneByte(fifo, std::chrono::milliseconds(200)));
    // Let the abandoned reader finish.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

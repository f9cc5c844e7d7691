/*
 * Checks how CloudFiles names the sync provider behind a path, judges whether a file or folder is
 * online-only, and how CloudClient fetches or evicts files. Provider names come from path rules
 * under the Library folders first, then from the mount table that SyncMounts reads and from known
 * folder names in the home directory. A placeholder here is an empty file truncated to a size, so
 * it has a length but no written data. Download asks a replaceable fetch backend only for
 * placeholders, then judges the file again. The mount-table tests point SyncMounts at a fixture
 * file, which is global state that MountsGuard puts back when a test ends.
 */
#include "platform/CloudFiles.h"

#include "TestSupport.h"
#include "platform/SyncMounts.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>

#include <dirent.h>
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
    // Both steps must succeed: writing an empty file and then extending it to 2 * 1024 * 1024 =
    // 2097152 bytes writes no data, so the extended range is a hole.
    return writeBytes(path, QByteArray()) && ::truncate(QFile::encodeName(path).constData(), size) == 0;
}

} // namespace

TEST(CloudFiles, ProviderFollowsThePathRules)
{
    // Each row names its rule for SCOPED_TRACE, gives a path and gives the expected provider, or
    // nullopt where the path belongs to none. The rows cover the CloudStorage folder itself with
    // and without a slash, prefix matches such as BoxSync, the name before a dash, the fallback
    // "the cloud" when only dashes remain, and dot components.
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
        // Rows keep paths as UTF-8 literals, and provider takes a QString.
        EXPECT_EQ(CloudFiles::provider(QString::fromUtf8(row.path)), row.provider);
    }
}

TEST(CloudFiles, OnlineOnlyMeansARegularFileWithASizeAndNoBlocks)
{
    TempDir dir;
    ASSERT_TRUE(makePlaceholder(dir.file(QStringLiteral("sparse.jpg"))));
    ASSERT_TRUE(writeBytes(dir.file(QStringLiteral("local.jpg")), QByteArray(5000, 'x')));
    ASSERT_TRUE(writeBytes(dir.file(QStringLiteral("empty.jpg")), QByteArray()));
    // The link target is relative, so it resolves beside the link to the placeholder. The row
    // expecting false shows that the link itself is judged and not its target.
    ASSERT_EQ(::symlink("sparse.jpg", QFile::encodeName(dir.file(QStringLiteral("link.jpg"))).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    // Only the sparse file counts. An empty file has no blocks but also no size, and a folder or a
    // missing entry gives false rather than an error.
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
    // A default client whose backend each row replaces, so every row starts from its own
    // behaviour.
    CloudClient client;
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
        // The mode is copied into a QByteArray so that the lambda captures it by value.
        const QByteArray mode = row.backend;
        asked.clear();
        // "fill" writes 4096 bytes so the file has data, "remove" deletes it, "nothing" reports
        // success and changes nothing, and "refuse" returns false. Each path asked is recorded to
        // check whether the backend ran.
        client.setFetchBackend([&asked, mode](const QString &p) {
            asked.append(p);
            if (mode == "fill")
                return writeBytes(p, QByteArray(4096, 'y'));
            if (mode == "remove")
                return QFile::remove(p);
            return mode == "nothing";
        });
        // The result comes from judging the file again, not from the backend alone. For c.jpg the
        // backend returns true but the file is still sparse, so the result is false. For e.jpg the
        // file is gone, and a missing entry is not online-only, so the result is true.
        EXPECT_EQ(client.download(path), row.result);
        EXPECT_EQ(!asked.isEmpty(), row.askedBackend);
    }
}

TEST(CloudFiles, StandardFetchReadsOneByteWithinItsTimeLimit)
{
    TempDir dir;
    const QString sparse = dir.file(QStringLiteral("s.jpg"));
    ASSERT_TRUE(makePlaceholder(sparse));
    // Reading from a hole returns a byte without error, so a sparse file succeeds.
    EXPECT_TRUE(CloudFiles::readOneByte(sparse, std::chrono::seconds(10)));
    EXPECT_FALSE(CloudFiles::readOneByte(dir.file(QStringLiteral("missing.jpg")), std::chrono::seconds(10)));
    // A read the client never answers (here a FIFO without a writer) gives up at the limit.
    const QString fifo = dir.file(QStringLiteral("fifo.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a FIFO for reading blocks until a writer opens it, so the read never finishes and
    // the 200 ms limit decides.
    EXPECT_FALSE(CloudFiles::readOneByte(fifo, std::chrono::milliseconds(200)));
    // Let the abandoned reader finish.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
}

namespace
{

// Restores the real mount table when a test ends.
struct MountsGuard {
    // A destructor runs even when an ASSERT leaves the test early, so later tests never read the
    // fixture table.
    ~MountsGuard() { SyncMounts::setSource({}); }
};

// One mountinfo line: id parent dev root mount-point options - type source super-options.
QByteArray mountLine(const QString &mountPoint, const char *type, const char *source = "remote:")
{
    // Mountinfo writes a space as the octal escape \040, and the rclone row "My Photos" depends on
    // it being unescaped. The device minor only varies per mount point.
    QByteArray escaped = QFile::encodeName(mountPoint);
    escaped.replace(" ", "\\040");
    return "36 25 0:" + QByteArray::number(qHash(mountPoint) % 100) + " / " + escaped
        + " rw,nosuid,nodev relatime shared:1 - " + type + ' ' + source + " rw,user_id=0\n";
}

} // namespace

TEST(CloudFiles, LinuxSyncClientsCountAsProviders)
{
    MountsGuard guard;
    TempDir fixture;
    // Cleaned so the built paths match the form the mount points take in the table.
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString table = fixture.file(QStringLiteral("mountinfo"));
    // One disk mount, two rclone mounts, one onedriver mount, a gvfs root and an sshfs mount,
    // which is FUSE but no sync client.
    ASSERT_TRUE(writeBytes(table,
        mountLine(QStringLiteral("/"), "ext4", "/dev/sda1")
            + mountLine(home + QStringLiteral("/GoogleDrive"), "fuse.rclone")
            + mountLine(home + QStringLiteral("/My Photos"), "fuse.rclone")
            + mountLine(home + QStringLiteral("/work"), "fuse.onedriver")
            + mountLine(QStringLiteral("/run/user/1000/gvfs"), "fuse.gvfsd-fuse", "gvfsd-fuse")
            + mountLine(QStringLiteral("/mnt/disk"), "fuse.sshfs", "host:/")));
    // From here CloudFiles::provider consults this file instead of the system mount table.
    SyncMounts::setSource(table);

    // A mount covers only paths on a component boundary, so /work does not cover /workshop. The
    // gvfs entry counts only for its google-drive share. Home folders count only under their exact
    // names, so Dropbox2 does not count. The CloudStorage path rules are checked before any mount.
    const struct {
        const char *rule;
        QString path;
        std::optional<QString> provider;
    } rows[] = {
        {"an rclone mount named after a provider",
            home + QStringLiteral("/GoogleDrive/2024/a.jpg"),
            QStringLiteral("Google Drive")},
        {"an rclone mount by its folder's name, spaces unescaped",
            home + QStringLiteral("/My Photos/a.jpg"),
            QStringLiteral("My Photos")},
        {"a onedriver mount whatever its folder", home + QStringLiteral("/work"), QStringLiteral("OneDrive")},
        {"a folder beside a mount is not in it", home + QStringLiteral("/workshop"), std::nullopt},
        {"gvfs's Google Drive",
            QStringLiteral("/run/user/1000/gvfs/google-drive:host=gmail.com,user=ann/Photos"),
            QStringLiteral("Google Drive")},
        {"another gvfs share is no cloud", QStringLiteral("/run/user/1000/gvfs/sftp:host=nas/Photos"), std::nullopt},
        {"a FUSE file system that syncs nothing", QStringLiteral("/mnt/disk/a.jpg"), std::nullopt},
        {"~/Dropbox", home + QStringLiteral("/Dropbox/Shoot"), QStringLiteral("Dropbox")},
        {"~/OneDrive", home + QStringLiteral("/OneDrive"), QStringLiteral("OneDrive")},
        {"~/Nextcloud by its name", home + QStringLiteral("/Nextcloud/Photos"), QStringLiteral("Nextcloud")},
        {"~/pCloudDrive by its name", home + QStringLiteral("/pCloudDrive/x.jpg"), QStringLiteral("pCloudDrive")},
        {"a folder only starting like one", home + QStringLiteral("/Dropbox2/x.jpg"), std::nullopt},
        {"the path rules still come first",
            home + QStringLiteral("/Library/CloudStorage/Box-Box/x"),
            QStringLiteral("Box")},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(CloudFiles::provider(row.path), row.provider);
    }

    // A mount that goes is no provider any more once the table is read again.
    ASSERT_TRUE(writeBytes(table, mountLine(QStringLiteral("/"), "ext4", "/dev/sda1")));
    // The table is read again here, and the removed rclone mount no longer names a provider.
    SyncMounts::refresh();
    EXPECT_EQ(CloudFiles::provider(home + QStringLiteral("/GoogleDrive/2024/a.jpg")), std::nullopt);
}

TEST(CloudFiles, FolderStateJudgesPhotosThenTheFirstSixtySubfolders)
{
    TempDir dir;
    const QString root = dir.file(QStringLiteral("Library/CloudStorage/Dropbox"));
    // Makes a folder with the given number of photos, of which the first `online` are placeholders
    // and the rest hold 4096 bytes.
    const auto folder = [&](const QString &name, int photos, int online) {
        const QString path = root + QLatin1Char('/') + name;
        // These are EXPECT rather than ASSERT because ASSERT only compiles in functions returning
        // void, and this lambda returns the path.
        EXPECT_TRUE(QDir().mkpath(path));
        for (int i = 0; i < photos; ++i) {
            const QString photo = path + QStringLiteral("/IMG_%1.jpg").arg(i);
            if (i < online)
                EXPECT_TRUE(makePlaceholder(photo));
            else
                EXPECT_TRUE(writeBytes(photo, QByteArray(4096, 'x')));
        }
        return path;
    };

    const struct {
        const char *rule;
        int photos, online;
        std::optional<FolderCloudState> expected;
    } rows[] = {
        {"one of three online-only", 3, 1, FolderCloudState::partial},
        {"all three", 3, 3, FolderCloudState::cloudOnly},
        {"none", 3, 0, FolderCloudState::local},
        {"nothing to judge", 0, 0, std::nullopt},
    };

    // Numbering gives each row its own folder, Shoot1 to Shoot4, so no row sees another's photos.
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(
            CloudFiles::folderState(folder(QStringLiteral("Shoot%1").arg(++n), row.photos, row.online)), row.expected);
    }

    // Photos decide even when every subfolder is online-only.
    const QString withPhotos = folder(QStringLiteral("Mixed"), 2, 0);
    // The folder's own two local photos decide the result, so the online-only photo in its
    // subfolder is ignored.
    makePlaceholder(withPhotos + QStringLiteral("/Sub/IMG.jpg"));
    EXPECT_EQ(CloudFiles::folderState(withPhotos), FolderCloudState::local);

    // Without photos the subfolders are merged.
    const QString parent = root + QStringLiteral("/Year");
    // With no photos of its own, the parent merges its subfolders. A is fully online-only and B is
    // fully local, which gives partial, and Empty adds nothing.
    folder(QStringLiteral("Year/A"), 2, 2);
    folder(QStringLiteral("Year/B"), 2, 0);
    folder(QStringLiteral("Year/Empty"), 0, 0);
    EXPECT_EQ(CloudFiles::folderState(parent), FolderCloudState::partial);
    const QString allCloud = root + QStringLiteral("/Cloud");
    folder(QStringLiteral("Cloud/A"), 1, 1);
    folder(QStringLiteral("Cloud/B"), 2, 2);
    EXPECT_EQ(CloudFiles::folderState(allCloud), FolderCloudState::cloudOnly);

    // 61 subfolders: the 61st in listing order never counts.
    const QString many = root + QStringLiteral("/Many");
    // Every subfolder starts with one local photo, so all of them read as local.
    for (int i = 0; i < 61; ++i)
        folder(QStringLiteral("Many/F%1").arg(i), 1, 0);
    // The limit applies in directory listing order, not name order, so the first and 61st
    // subfolders are found with readdir, skipping dot entries.
    QStringList order;
    DIR *listing = ::opendir(QFile::encodeName(many).constData());
    ASSERT_NE(listing, nullptr);
    while (const dirent *entry = ::readdir(listing))
        if (entry->d_name[0] != '.')
            order.append(QFile::decodeName(entry->d_name));
    ::closedir(listing);
    ASSERT_EQ(order.size(), 61);
    ASSERT_TRUE(makePlaceholder(many + QLatin1Char('/') + order.last() + QStringLiteral("/IMG_0.jpg")));
    // Only the 61st subfolder's photo is online-only, and that subfolder is never counted, so the
    // 60 counted subfolders all read as local.
    EXPECT_EQ(CloudFiles::folderState(many), FolderCloudState::local);
    ASSERT_TRUE(makePlaceholder(many + QLatin1Char('/') + order.first() + QStringLiteral("/IMG_0.jpg")));
    // One of the 60 counted subfolders is now online-only, which makes the folder partial.
    EXPECT_EQ(CloudFiles::folderState(many), FolderCloudState::partial);

    EXPECT_EQ(CloudFiles::folderState(dir.path()), std::nullopt) << "outside cloud storage";
}

TEST(CloudFiles, AStuckClientIsGivenUpAtTheTimeLimit)
{
    CloudClient client;
    TempDir dir;
    const QString path = dir.file(QStringLiteral("stuck.jpg"));
    ASSERT_TRUE(makePlaceholder(path));
    // Shared so that the lambda holds its own reference to the semaphore while its blocked call is
    // still running.
    auto release = std::make_shared<QSemaphore>(0);
    client.setFetchBackend([release](const QString &) {
        release->acquire(); // a client that never delivers
        return true;
    });
    client.setFetchTimeLimit(std::chrono::milliseconds(200));
    // The backend never returns within 200 ms, so download gives up and reports failure.
    EXPECT_FALSE(client.download(path));
    EXPECT_TRUE(CloudFiles::isCloudOnly(path)) << "the photo stays online-only";
    // Unblocks the abandoned backend call so that it can return.
    release->release();
}

TEST(CloudFiles, EvictionIsRefusedWithoutAClientThatDoesIt)
{
    // A default client with nothing set up to evict, so evict refuses and the file's 4096 bytes
    // stay as they were.
    const CloudClient client;
    TempDir dir;
    const QString path = dir.file(QStringLiteral("local.jpg"));
    ASSERT_TRUE(writeBytes(path, QByteArray(4096, 'x')));
    EXPECT_FALSE(client.evict(path));
    EXPECT_EQ(test::readBytes(path), QByteArray(4096, 'x'));
}

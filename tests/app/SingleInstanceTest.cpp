#include "shell/SingleInstance.h"

#include "TestSupport.h"

#include <QFile>
#include <QFuture>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent>
#include <QtEndian>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// A private meeting folder, as $XDG_RUNTIME_DIR is.
QString privateFolder(const TempDir &dir, const QString &name = QStringLiteral("run"))
{
    const QString folder = dir.file(name);
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return folder;
}

// A second launch in its own thread: its blocking hand-off needs the first one's event loop running here.
QFuture<bool> launchSecond(const QString &folder, const QStringList &items)
{
    return QtConcurrent::run([folder, items] {
        SingleInstance second(folder);
        return second.claim() == SingleInstance::Role::another && second.handOff(items, 5000);
    });
}

bool finished(const QFuture<bool> &future)
{
    return QTest::qWaitFor(
        [&future] {
            return future.isFinished();
        },
        10000);
}

} // namespace

// The running instance takes absolute paths alone and looks at none of them (one may lie on a share asleep): its
// opener looks at them off the UI thread and drops what is not there.
TEST(SingleInstance, SecondLaunchHandsItsAbsoluteItemsToTheFirst)
{
    TempDir dir;
    const QString folder = privateFolder(dir);
    writeBytes(dir.file("IMG_1.jpg"), "x");
    QDir().mkpath(dir.file("Other"));

    SingleInstance first(folder);
    ASSERT_EQ(first.claim(), SingleInstance::Role::first);
    QSignalSpy received(&first, &SingleInstance::itemsReceived);

    const QStringList sent{dir.file("Other"),
        dir.file("missing.jpg"),
        QStringLiteral("relative/IMG_1.jpg"),
        dir.file("Other/../IMG_1.jpg"),
        QString()};
    const QFuture<bool> second = launchSecond(folder, sent);
    ASSERT_TRUE(received.wait(10000));
    ASSERT_TRUE(finished(second));
    EXPECT_TRUE(second.result());
    EXPECT_EQ(received.at(0).at(0).toStringList(),
        QStringList({dir.file("Other"), dir.file("missing.jpg"), dir.file("IMG_1.jpg")}));
}

TEST(SingleInstance, LaunchWithoutItemsStillReachesTheFirst)
{
    TempDir dir;
    const QString folder = privateFolder(dir);
    SingleInstance first(folder);
    ASSERT_EQ(first.claim(), SingleInstance::Role::first);
    QSignalSpy received(&first, &SingleInstance::itemsReceived);
    const QFuture<bool> second = launchSecond(folder, {});
    ASSERT_TRUE(received.wait(10000));
    ASSERT_TRUE(finished(second));
    EXPECT_TRUE(second.result());
    EXPECT_TRUE(received.at(0).at(0).toStringList().isEmpty());
}

TEST(SingleInstance, SocketLeftByADeadInstanceIsTakenOver)
{
    TempDir dir;
    const QString folder = privateFolder(dir);
    SingleInstance first(folder);
    writeBytes(first.socketPath(), "left over");
    EXPECT_EQ(first.claim(), SingleInstance::Role::first);
    EXPECT_EQ(first.claim(), SingleInstance::Role::first); // decided once
    QLocalSocket probe;
    probe.connectToServer(first.socketPath());
    EXPECT_TRUE(probe.waitForConnected(2000));
}

TEST(SingleInstance, FolderOthersCanWriteIsNoMeetingPlace)
{
    TempDir dir;
    const QString shared = privateFolder(dir, QStringLiteral("shared"));
    ::chmod(QFile::encodeName(shared).constData(), 0777);
    const QString link = dir.file("link");
    QFile::link(privateFolder(dir), link);

    EXPECT_FALSE(SingleInstance::isPrivateFolder(shared));
    EXPECT_FALSE(SingleInstance::isPrivateFolder(link));
    EXPECT_FALSE(SingleInstance::isPrivateFolder(dir.file("none")));
    SingleInstance one(shared);
    EXPECT_EQ(one.claim(), SingleInstance::Role::alone);
    EXPECT_FALSE(QFile::exists(one.socketPath()));
    SingleInstance two(shared);
    EXPECT_EQ(two.claim(), SingleInstance::Role::alone);
}

TEST(SingleInstance, MalformedMessagesAreDroppedAndTheServerGoesOn)
{
    TempDir dir;
    const QString folder = privateFolder(dir);
    writeBytes(dir.file("IMG_1.jpg"), "x");
    SingleInstance first(folder);
    ASSERT_EQ(first.claim(), SingleInstance::Role::first);
    QSignalSpy received(&first, &SingleInstance::itemsReceived);

    const struct {
        const char *rule;
        QByteArray bytes;
    } rows[] = {
        {"not JSON", QByteArray::fromHex("00000003") + "abc"},
        {"JSON but no list", QByteArray::fromHex("00000002") + "{}"},
        {"length above the limit", QByteArray::fromHex("7fffffff") + "[]"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(row.bytes);
        socket.flush();
        // The first instance hangs up without an answer.
        ASSERT_TRUE(QTest::qWaitFor(
            [&socket] {
                return socket.state() == QLocalSocket::UnconnectedState;
            },
            5000));
        EXPECT_EQ(socket.bytesAvailable(), 0);
    }
    EXPECT_EQ(received.count(), 0);

    const QFuture<bool> second = launchSecond(folder, {dir.file("IMG_1.jpg")});
    ASSERT_TRUE(received.wait(10000));
    ASSERT_TRUE(finished(second));
    EXPECT_TRUE(second.result());
}

// A frozen instance (its event loop stuck) holds the lock and its socket still takes connections: the launch
// hears no answer in time and runs on its own, and what the instance reads once it wakes it drops, so that the
// items are never opened twice, nor by an instance that cannot answer.
TEST(SingleInstance, AFrozenInstanceNeitherHoldsNorSwallowsALaunchsItems)
{
    TempDir dir;
    const QString folder = privateFolder(dir);
    QDir().mkpath(dir.file("Other"));
    SingleInstance first(folder);
    ASSERT_EQ(first.claim(), SingleInstance::Role::first);
    QSignalSpy received(&first, &SingleInstance::itemsReceived);

    // This thread runs no event while the launch waits: the instance is frozen.
    QFuture<bool> second = QtConcurrent::run([folder, item = dir.file("Other")] {
        SingleInstance launch(folder);
        return launch.claim() == SingleInstance::Role::another && launch.handOff({item}, 500);
    });
    second.waitForFinished();
    EXPECT_FALSE(second.result()) << "the launch runs on its own";

    // The instance wakes and reads what was left in its socket, before what a later launch hands it: that launch's
    // items alone arrive.
    writeBytes(dir.file("IMG_2.jpg"), "x");
    QFuture<bool> later = launchSecond(folder, {dir.file("IMG_2.jpg")});
    ASSERT_TRUE(finished(later));
    EXPECT_TRUE(later.result());
    QTRY_COMPARE(received.count(), 1);
    EXPECT_EQ(received.first().first().toStringList(), QStringList{dir.file("IMG_2.jpg")});
}

// An instance that ends lets go at once: a launch meanwhile is the first of its own, never handing its items to
// one that goes.
TEST(SingleInstance, AnEndingInstanceLetsTheNextLaunchBeTheFirst)
{
    TempDir dir;
    const QString folder = privateFolder(dir);
    SingleInstance ending(folder);
    ASSERT_EQ(ending.claim(), SingleInstance::Role::first);
    ending.release();
    EXPECT_FALSE(QFile::exists(ending.socketPath()));

    SingleInstance next(folder);
    EXPECT_EQ(next.claim(), SingleInstance::Role::first);
    QSignalSpy received(&next, &SingleInstance::itemsReceived);
    const QFuture<bool> third = launchSecond(folder, {});
    ASSERT_TRUE(received.wait(10000));
    ASSERT_TRUE(finished(third));
    EXPECT_TRUE(third.result()) << "the new instance answers";
}

TEST(SingleInstance, HandOffWithoutARunningInstanceFailsInTime)
{
    TempDir dir;
    SingleInstance lonely(privateFolder(dir));
    EXPECT_FALSE(lonely.handOff({}, 300));
}

// Two real processes: the first keeps running with its window, the second hands over a folder and ends.
TEST(SingleInstance, SecondQuorlProcessMakesTheRunningOneOpenItsFolder)
{
    TempDir dir;
    const QString runtime = privateFolder(dir);
    QDir().mkpath(dir.file("First"));
    QDir().mkpath(dir.file("Other"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.file("home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.file("home/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.file("home/cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.file("home/data"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString settings = dir.file("home/config/Quorl/settings.json");
    const auto lastFolderIs = [&settings](const QString &folder) {
        return QTest::qWaitFor(
            [&] {
                return QString::fromUtf8(readBytes(settings))
                    .contains(QStringLiteral("\"lastFolder\": \"") + folder + '"');
            },
            10000);
    };

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(QUORL_BINARY), {dir.file("First")});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(lastFolderIs(dir.file("First")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QFile::exists(runtime + QStringLiteral("/org.quorl.Quorl.socket"));
        },
        10000));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(QUORL_BINARY), {dir.file("Other")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(lastFolderIs(dir.file("Other")));
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

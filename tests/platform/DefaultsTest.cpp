#include "platform/Defaults.h"

#include "TestSupport.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace quorl;

namespace
{

const QJsonValue kAbsent(QJsonValue::Undefined);

// The store's clock, short: the waits for another writer and between tries run as they would, only sooner.
const Defaults::Timing kQuick{.saveIntervalMs = 25, .retryMs = 100, .heldWaitMs = 150};

// Counts the writes of a file begun since it was made: each takes the file's temporary anew, which its folder
// sees made.
class WritesBegun
{
public:
    explicit WritesBegun(const QString &path)
        : m_name(QFile::encodeName(QFileInfo(FileOps::temporaryPath(path, QStringLiteral("tmp"))).fileName()))
        , m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(
            ::inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(path).absolutePath()).constData(), IN_CREATE), 0);
    }

    ~WritesBegun() { ::close(m_fd); }

    WritesBegun(const WritesBegun &) = delete;
    WritesBegun &operator=(const WritesBegun &) = delete;

    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t size = 0;
        while ((size = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (const char *at = buffer; at < buffer + size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    QByteArray m_name;
    int m_fd;
    int m_count = 0;
};

} // namespace

TEST(Defaults, TypedReadsGiveAbsentForOtherTypes)
{
    test::TempDir dir;
    Defaults store(dir.file(QStringLiteral("settings.json")));

    const struct {
        const char *rule;
        QJsonValue stored;
        std::optional<bool> asBool;
        std::optional<QString> asString;
        std::optional<double> asNumber;
        std::optional<QStringList> asList;
    } rows[] = {
        {"absent reads as absent everywhere", kAbsent, {}, {}, {}, {}},
        {"a Boolean reads only as a Boolean", true, true, {}, {}, {}},
        {"false is a value, not absence", false, false, {}, {}, {}},
        {"a text is not a Boolean", QStringLiteral("yes"), {}, QStringLiteral("yes"), {}, {}},
        {"a number is not a Boolean or text", 2.5, {}, {}, 2.5, {}},
        {"a list of texts reads as a list",
            QJsonArray{QStringLiteral("/a"), QStringLiteral("/b")},
            {},
            {},
            {},
            QStringList{QStringLiteral("/a"), QStringLiteral("/b")}},
        {"a list holding a number is no list of texts", QJsonArray{QStringLiteral("/a"), 1}, {}, {}, {}, {}},
        {"an object is none of them", QJsonObject{{QStringLiteral("k"), 1}}, {}, {}, {}, {}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        store.setObject(QStringLiteral("key"), row.stored);
        EXPECT_EQ(store.boolean(QStringLiteral("key")), row.asBool);
        EXPECT_EQ(store.string(QStringLiteral("key")), row.asString);
        EXPECT_EQ(store.number(QStringLiteral("key")), row.asNumber);
        EXPECT_EQ(store.stringList(QStringLiteral("key")), row.asList);
    }
}

TEST(Defaults, LenientBooleanReadingAndIntegers)
{
    test::TempDir dir;
    Defaults store(dir.file(QStringLiteral("settings.json")));

    const struct {
        const char *rule;
        QJsonValue stored;
        bool reading;
        std::optional<qint64> integer;
    } rows[] = {
        {"absent is false", kAbsent, false, {}},
        {"true is true", true, true, {}},
        {"a non-zero number is true", 1, true, 1},
        {"zero is false", 0, false, 0},
        {"the text YES is true", QStringLiteral("YES"), true, {}},
        {"the text '0' is false", QStringLiteral("0"), false, {}},
        {"other text is false", QStringLiteral("maybe"), false, {}},
        {"a fraction is no integer", 1.5, true, {}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        store.setObject(QStringLiteral("key"), row.stored);
        EXPECT_EQ(store.boolReading(QStringLiteral("key")), row.reading);
        EXPECT_EQ(store.integer(QStringLiteral("key")), row.integer);
    }
}

TEST(Defaults, PersistsEveryChangeAndReadsItBack)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("Quorl/settings.json"));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1718436600123, Qt::UTC);
    {
        Defaults store(path);
        QSignalSpy spy(&store, &Defaults::changed);
        store.setBool(QStringLiteral("autoAdvance"), false);
        store.setStringList(QStringLiteral("sidebarFolders"), {QStringLiteral("/p/a"), QStringLiteral("/p/b")});
        store.setDate(QStringLiteral("updateLastCheck"), when);
        store.setNumber(QStringLiteral("tintAmount"), 0.2);
        store.setString(QStringLiteral("gone"), QStringLiteral("x"));
        store.remove(QStringLiteral("gone"));
        store.setBool(QStringLiteral("autoAdvance"), false); // equal values still announce
        EXPECT_EQ(spy.count(), 7);
        EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("autoAdvance"));
        EXPECT_TRUE(store.lastWriteSucceeded());
    }
    Defaults again(path);
    EXPECT_EQ(again.boolean(QStringLiteral("autoAdvance")), false);
    EXPECT_EQ(again.stringList(QStringLiteral("sidebarFolders")),
        (QStringList{QStringLiteral("/p/a"), QStringLiteral("/p/b")}));
    EXPECT_EQ(again.date(QStringLiteral("updateLastCheck")), when);
    EXPECT_EQ(again.number(QStringLiteral("tintAmount")), 0.2);
    EXPECT_FALSE(again.contains(QStringLiteral("gone")));
    // A text under a date key is not a date.
    again.setString(QStringLiteral("updateLastCheck"), QStringLiteral("2024-06-15T07:30:00Z"));
    EXPECT_EQ(again.date(QStringLiteral("updateLastCheck")), std::nullopt);
    // No temporary files are left behind.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("Quorl"))).entryList(QDir::Files | QDir::Hidden),
        QStringList{QStringLiteral("settings.json")});
}

TEST(Defaults, ChangesReachTheFileLaterTogetherAndTheLastIsNeverLost)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("settings.json"));
    {
        Defaults store(path, kQuick);
        store.setNumber(QStringLiteral("thumbSize"), 120);
        store.setNumber(QStringLiteral("thumbSize"), 140);
        store.setBool(QStringLiteral("showInfo"), true);
        EXPECT_EQ(store.number(QStringLiteral("thumbSize")), 140) << "held at once";
        EXPECT_FALSE(QFileInfo::exists(path)) << "the UI thread does not wait for the disk";
        QTRY_VERIFY(QFileInfo::exists(path));
        EXPECT_EQ(Defaults(path).number(QStringLiteral("thumbSize")), 140);
        EXPECT_EQ(Defaults(path).boolean(QStringLiteral("showInfo")), true);

        // A change right before the store goes (the application quits) is written as it goes.
        store.setBool(QStringLiteral("showInfo"), false);
    }
    EXPECT_EQ(Defaults(path).boolean(QStringLiteral("showInfo")), false);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.json")});
}

// A change made while another process holds the file is never dropped: it is written once that writer lets
// go, and at the end of the run past one that never does.
TEST(Defaults, AChangeMadeWhileAnotherWriterHoldsTheFileIsWrittenLater)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("settings.json"));
    std::optional<test::AnotherWriter> stuck;
    {
        Defaults store(path, kQuick);
        QSignalSpy failures(&store, &Defaults::writeFailed);
        {
            test::AnotherWriter writer(path);
            ASSERT_TRUE(writer.holding());
            store.setBool(QStringLiteral("showInfo"), true);
            QTRY_VERIFY_WITH_TIMEOUT(!store.lastWriteSucceeded(), 3 * FileOps::kHeldWaitMs);
            EXPECT_FALSE(QFileInfo::exists(path));
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 3 * Defaults::kRetryMs);
        EXPECT_EQ(Defaults(path).boolean(QStringLiteral("showInfo")), true);
        EXPECT_TRUE(store.lastWriteSucceeded());

        stuck.emplace(path);
        ASSERT_TRUE(stuck->holding());
        store.setBool(QStringLiteral("showInfo"), false);
        QTRY_VERIFY_WITH_TIMEOUT(!store.lastWriteSucceeded(), 3 * FileOps::kHeldWaitMs);
        EXPECT_EQ(failures.count(), 0) << "waiting for another writer is no failure to tell";
    }
    EXPECT_EQ(Defaults(path).boolean(QStringLiteral("showInfo")), false);
    EXPECT_TRUE(QFileInfo::exists(FileOps::temporaryPath(path, QStringLiteral("tmp"))))
        << "the other writer's temporary is left to it";
}

// A file that cannot be written (here a folder stands in its place) is told once while the writes keep
// failing; the changes are kept and written as soon as it can be, and the end of the run tells when it cannot.
TEST(Defaults, AFileThatCannotBeWrittenIsToldOnceAndWrittenWhenItCan)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("settings.json"));
    const QString obstacle = path + QStringLiteral("/inside");
    ASSERT_TRUE(QDir().mkpath(obstacle));
    {
        Defaults store(path, kQuick);
        QSignalSpy failures(&store, &Defaults::writeFailed);
        store.setNumber(QStringLiteral("thumbSize"), 140);
        QTRY_COMPARE(failures.count(), 1);
        EXPECT_NE(failures.at(0).at(0).toInt(), 0);
        EXPECT_EQ(failures.at(0).at(1).toBool(), false);
        // A write begins once the one before it has ended and been heard of: when the second try since begins,
        // the first has failed and been answered.
        WritesBegun begun(path);
        store.setNumber(QStringLiteral("thumbSize"), 160);
        QTRY_VERIFY(begun.count() >= 2);
        EXPECT_EQ(failures.count(), 1) << "tried again, told once";

        ASSERT_TRUE(QDir(path).removeRecursively());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 3 * Defaults::kRetryMs);
        EXPECT_EQ(Defaults(path).number(QStringLiteral("thumbSize")), 160);
        EXPECT_TRUE(store.lastWriteSucceeded());

        // A new failure is told again; the last write tells that the changes are lost.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkpath(obstacle));
        store.setNumber(QStringLiteral("thumbSize"), 180);
        QTRY_COMPARE(failures.count(), 2);
        EXPECT_FALSE(store.flush());
        ASSERT_EQ(failures.count(), 3);
        EXPECT_EQ(failures.at(2).at(1).toBool(), true);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(failures.count(), 3) << "the loss is told once";
        ASSERT_TRUE(QDir(path).removeRecursively());
    }
    EXPECT_EQ(Defaults(path).number(QStringLiteral("thumbSize")), 180) << "held until the store went";
}

// The failure is told in an alert that waits for the user; the tries go on behind it, so that a folder made
// writable again meanwhile has the changes before the alert is closed.
TEST(Defaults, WritesAreTriedAgainWhileTheFailureIsBeingTold)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("settings.json"));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    Defaults store(path, kQuick);
    bool writtenWhileTold = false;
    int told = 0;
    QObject::connect(&store, &Defaults::writeFailed, [&](int, bool final) {
        ++told;
        if (final)
            return;
        // As a modal alert does: an event loop of its own until the user closes it.
        ASSERT_TRUE(QDir(path).removeRecursively());
        writtenWhileTold = QTest::qWaitFor(
            [&] {
                return Defaults(path).number(QStringLiteral("thumbSize")) == 160;
            },
            50 * kQuick.retryMs);
    });
    store.setNumber(QStringLiteral("thumbSize"), 160);
    QTRY_COMPARE(told, 1);
    EXPECT_TRUE(writtenWhileTold);
    EXPECT_TRUE(store.lastWriteSucceeded());
    EXPECT_EQ(told, 1);
}

TEST(Defaults, CorruptFileIsKeptAsideAndStoreStartsEmpty)
{
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("settings.json"));
    ASSERT_TRUE(test::writeBytes(path, "{ \"autoAdvance\": fal"));
    Defaults store(path);
    EXPECT_FALSE(store.contains(QStringLiteral("autoAdvance")));
    EXPECT_EQ(test::readBytes(path + QStringLiteral(".corrupt")), QByteArray("{ \"autoAdvance\": fal"));
    store.setBool(QStringLiteral("showInfo"), false);
    store.flush();
    EXPECT_EQ(Defaults(path).boolean(QStringLiteral("showInfo")), false);

    // A second damaged file does not replace the first one kept aside.
    ASSERT_TRUE(test::writeBytes(path, "[1,2"));
    Defaults third(path);
    EXPECT_EQ(test::readBytes(path + QStringLiteral(".corrupt")), QByteArray("{ \"autoAdvance\": fal"));
    EXPECT_EQ(test::readBytes(path + QStringLiteral(".corrupt-2")), QByteArray("[1,2"));
}

TEST(Defaults, StandardStoreLivesUnderXdgConfigHome)
{
    EXPECT_EQ(Defaults::standardFilePath(),
        QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Quorl/settings.json"));
}

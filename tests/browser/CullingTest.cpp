#include "browsing/Culling.h"

#include "BrowserFixture.h"
#include "browserstate/CompareState.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/FlagTags.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "files/PhotoFileActions.h"
#include "metadata/RatingStore.h"
#include "metadata/SidecarWriter.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/FileTransfer.h"
#include "platform/Lanes.h"
#include "platform/PhotoFiles.h"
#include "platform/Sound.h"
#include "platform/Trash.h"

#include <QLocale>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// A folder of its own through a FUSE file system whose flush of a folder fails (folder-flush-fails.py beside this
// test), as a network or FUSE file system that answers a folder's fsync with an error: the renames into it land,
// and the disk never confirms them. Invalid, with the reason, where it cannot be mounted.
class FolderFlushFails
{
public:
    FolderFlushFails(const QString &source, const QString &mountPoint)
        : m_mountPoint(mountPoint)
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        if (::geteuid() != 0 || !QFile::exists(QStringLiteral("/dev/fuse"))) {
            m_reason = QStringLiteral("a FUSE mount needs root and /dev/fuse");
            return;
        }
        if (QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import llfuse")}) != 0) {
            m_reason = QStringLiteral("python3-llfuse is not installed");
            return;
        }
        QDir().mkpath(mountPoint);
        m_daemon.setProcessChannelMode(QProcess::ForwardedChannels);
        m_daemon.start(python, {QStringLiteral(QT_TESTCASE_SOURCEDIR "/folder-flush-fails.py"), source, mountPoint});
        m_valid = QTest::qWaitFor(
            [&mountPoint] {
                return readBytes(QStringLiteral("/proc/self/mounts")).contains(QFile::encodeName(mountPoint));
            },
            10000);
        if (!m_valid)
            m_reason = QStringLiteral("folder-flush-fails.py did not mount");
    }

    ~FolderFlushFails()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_mountPoint});
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }

    FolderFlushFails(const FolderFlushFails &) = delete;
    FolderFlushFails &operator=(const FolderFlushFails &) = delete;

    bool isValid() const { return m_valid; }

    const QString &reason() const { return m_reason; }

    // The server stops answering, as a share that went to sleep (every call into the mount waits), or goes on.
    void pause() { ::kill(pid_t(m_daemon.processId()), SIGSTOP); }

    void resume() { ::kill(pid_t(m_daemon.processId()), SIGCONT); }

private:
    QString m_mountPoint;
    QString m_reason;
    bool m_valid = false;
    QProcess m_daemon;
};

class CullingTest : public BrowserFixture
{
protected:
    QStringList loadPhotos(const QStringList &names)
    {
        QStringList paths;
        for (const QString &name : names)
            paths.append(add(name));
        context().loader().load(dir.path());
        return paths;
    }

    static QStringList tags(const QString &path) { return FileTags::read(path).value_or(QStringList{"unreadable"}); }

    static bool makeFifo(const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; }

    // A folder of empty photos too many to show in one turn of the event loop, loaded; in name order.
    QStringList loadMany(int count)
    {
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("P%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
            const int fd = ::open(QFile::encodeName(dir.file(name)).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            EXPECT_GE(fd, 0);
            ::close(fd);
        }
        context().loader().load(dir.path());
        waitForLoad();
        EXPECT_EQ(browser().allPhotos().size(), count);
        return browser().allPhotos();
    }

    // Selects every shown photo with the one at index current.
    void selectAllFrom(int current)
    {
        context().navigation().selectOnly(current);
        context().navigation().selectAll();
        ASSERT_EQ(browser().selection(), current);
        ASSERT_EQ(browser().picked().size(), browser().photos().size());
    }

    int selectByName(const QString &name)
    {
        const int index = int(browser().photos().indexOf(dir.file(name)));
        EXPECT_GE(index, 0) << name.toStdString();
        context().navigation().selectOnly(index);
        return index;
    }
};

const QString kPick = QStringLiteral("Pick");
const QString kReject = QStringLiteral("Reject");
const QString kRed = QStringLiteral("Red");

} // namespace

TEST_F(CullingTest, FlagsGoOnEveryFileOfTheGroupAndOtherTagsStay)
{
    const QString jpeg = add(QStringLiteral("IMG_1.JPG"));
    const QString raw = addTagged(QStringLiteral("IMG_1.CR2"), {kRed});
    context().loader().load(dir.path());
    ASSERT_EQ(browser().photos(), QStringList{jpeg});
    browser().setAutoAdvance(false);

    const struct {
        Flag flag;
        QStringList jpegTags, rawTags;
        QString toast;
        bool step = true;
    } rows[] = {
        {Flag::pick, {kPick}, {kRed, kPick}, QStringLiteral("Pick")},
        {Flag::pick, {kPick}, {kRed, kPick}, QStringLiteral("Pick"), false}, // never toggles, and changes nothing
        {Flag::reject, {kReject}, {kRed, kReject}, QStringLiteral("Rejected")},
        {Flag::none, {}, {kRed}, QStringLiteral("Unflagged")},
    };

    int steps = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.toast.toStdString());
        context().culling().setFlag(row.flag);
        EXPECT_EQ(browser().flag(jpeg), row.flag) << "shown at once";
        settleSidecars();
        EXPECT_EQ(tags(jpeg), row.jpegTags);
        EXPECT_EQ(tags(raw), row.rawTags);
        EXPECT_EQ(browser().flag(jpeg), row.flag);
        EXPECT_EQ(browser().flags().contains(jpeg), row.flag != Flag::none);
        EXPECT_EQ(browser().toasts().flagToast(), row.toast);
        steps += row.step ? 1 : 0;
        EXPECT_EQ(browser().undoHistory().undoSteps().size(), steps);
        EXPECT_EQ(browser().undoHistory().undoSteps().last().name, row.toast);
    }
    expectToastFor(0.9);
}

TEST_F(CullingTest, AFileTaggedBothWaysEndsWithTheNewFlagOnly)
{
    const QString photo = addTagged(QStringLiteral("A.jpg"), {kPick, kRed, kReject});
    context().loader().load(dir.path());
    context().culling().setFlag(Flag::pick, photo);
    settleSidecars();
    EXPECT_EQ(tags(photo), QStringList({kRed, kPick}));
}

TEST_F(CullingTest, FilterAndAutoAdvanceAfterOnePhotoChanged)
{
    const struct {
        const char *rule;
        FlagFilter filter;
        bool autoAdvance;
        ViewMode mode;
        QString current;
        Flag flag;
        QStringList shown;
        QString expectedCurrent;
    } rows[] = {
        {"picks: rejecting B removes it, C follows",
            FlagFilter::picks,
            true,
            ViewMode::loupe,
            "B.jpg",
            Flag::reject,
            {"A.jpg", "C.jpg", "D.jpg"},
            "C.jpg"},
        {"picks: rejecting the last makes the new last current",
            FlagFilter::picks,
            true,
            ViewMode::loupe,
            "D.jpg",
            Flag::reject,
            {"A.jpg", "B.jpg", "C.jpg"},
            "C.jpg"},
        {"picks: auto-advance off still removes",
            FlagFilter::picks,
            false,
            ViewMode::grid,
            "A.jpg",
            Flag::none,
            {"B.jpg", "C.jpg", "D.jpg"},
            "B.jpg"},
        {"all: flagging the current photo moves on",
            FlagFilter::all,
            true,
            ViewMode::loupe,
            "B.jpg",
            Flag::reject,
            {"A.jpg", "B.jpg", "C.jpg", "D.jpg"},
            "C.jpg"},
        {"all: the last photo stays current",
            FlagFilter::all,
            true,
            ViewMode::loupe,
            "D.jpg",
            Flag::reject,
            {"A.jpg", "B.jpg", "C.jpg", "D.jpg"},
            "D.jpg"},
        {"all: auto-advance off stays",
            FlagFilter::all,
            false,
            ViewMode::loupe,
            "B.jpg",
            Flag::reject,
            {"A.jpg", "B.jpg", "C.jpg", "D.jpg"},
            "B.jpg"},
        {"compare: nothing leaves until compare ends",
            FlagFilter::picks,
            true,
            ViewMode::compare,
            "B.jpg",
            Flag::reject,
            {"A.jpg", "B.jpg", "C.jpg", "D.jpg"},
            "B.jpg"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        for (const QString name : {"A.jpg", "B.jpg", "C.jpg", "D.jpg"})
            addTagged(name, {kPick});
        context().loader().load(dir.path());
        browser().setAutoAdvance(row.autoAdvance);
        browser().setFilter(row.filter);
        browser().setMode(row.mode);
        browser().compare().setActiveComparePane(ComparePane::left); // in compare the keys act on the current photo
        selectByName(row.current);
        context().culling().setFlag(row.flag);
        EXPECT_EQ(shownNames(), row.shown);
        EXPECT_EQ(currentName(), row.expectedCurrent);
        browser().setMode(ViewMode::grid);
        settleSidecars(); // the tags land before the next row tags the files anew
    }
}

TEST_F(CullingTest, RejectingTheOnlyShownPhotoLeavesAnEmptyList)
{
    addTagged(QStringLiteral("A.jpg"), {kPick});
    add(QStringLiteral("B.jpg"));
    context().loader().load(dir.path());
    browser().setFilter(FlagFilter::picks);
    context().culling().setFlag(Flag::reject);
    EXPECT_TRUE(browser().photos().isEmpty());
    EXPECT_EQ(browser().selection(), 0);
    EXPECT_TRUE(browser().current().isEmpty());
}

TEST_F(CullingTest, LeavingCompareAppliesTheDeferredFilter)
{
    const QStringList p = loadPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")});
    for (const QString &photo : p)
        context().culling().setFlag(Flag::pick, photo);
    browser().setFilter(FlagFilter::picks);
    context().navigation().selectOnly(0);
    browser().setMode(ViewMode::compare);
    browser().compare().setCandidateURL(p[1]);
    browser().compare().setActiveComparePane(ComparePane::right);
    context().culling().setFlag(Flag::reject); // the candidate
    EXPECT_EQ(browser().flag(p[1]), Flag::reject);
    EXPECT_EQ(browser().photos().size(), 3);
    browser().setMode(ViewMode::loupe);
    EXPECT_EQ(shownNames(), QStringList({"A.jpg", "C.jpg"}));
}

TEST_F(CullingTest, SeveralPhotosRefilterWithoutAdvancing)
{
    const QStringList p = loadPhotos({"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg"});
    context().navigation().selectOnly(1);
    context().navigation().selectRange(3); // B, C, D picked, D current
    context().culling().setFlag(Flag::reject);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Rejected · 3 photos"));
    settleSidecars();
    EXPECT_EQ(browser().undoHistory().undoSteps().last().name, QStringLiteral("Rejected · 3 Photos"));
    EXPECT_EQ(currentName(), QStringLiteral("D.jpg"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(tags(p[i]), QStringList{kReject});

    browser().setFilter(FlagFilter::unflagged);
    ASSERT_EQ(shownNames(), QStringList({"A.jpg", "E.jpg"}));
    context().culling().setFlag(Flag::pick, QStringList{p[0], p[4]}); // both leave the unflagged filter
    EXPECT_TRUE(browser().photos().isEmpty());
}

TEST_F(CullingTest, RatingsAreClampedStoredInTheSidecarAndToasted)
{
    const QStringList p = loadPhotos({QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_2.JPG")});
    browser().setAutoAdvance(false);

    const struct {
        int requested;
        int stored;
        QString toast;
        QString step;
    } rows[] = {
        {3, 3, QStringLiteral("★★★"), QStringLiteral("Rating")},
        {7, 5, QStringLiteral("★★★★★"), QStringLiteral("Rating")},
        {-2, 0, QStringLiteral("No rating"), QStringLiteral("Clear Rating")},
        {0, 0, QStringLiteral("No rating"), QStringLiteral("Clear Rating")},
        {1, 1, QStringLiteral("★"), QStringLiteral("Rating")},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.requested);
        context().culling().setRating(row.requested);
        settleSidecars();
        EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("IMG_1.xmp"))), row.stored);
        EXPECT_EQ(browser().rating(p[0]), row.stored);
        EXPECT_EQ(browser().ratings().contains(p[0]), row.stored > 0);
        EXPECT_EQ(browser().toasts().flagToast(), row.toast);
        EXPECT_EQ(browser().undoHistory().undoSteps().last().name, row.step);
    }
    EXPECT_EQ(browser().current(), p[0]);
}

TEST_F(CullingTest, RatingAdvancesUnlessSortingByRating)
{
    loadPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")});
    selectByName(QStringLiteral("A.jpg"));
    context().culling().setRating(2);
    EXPECT_EQ(currentName(), QStringLiteral("B.jpg"));

    browser().setSortOrder(PhotoSort::rating);
    ASSERT_EQ(shownNames(), QStringList({"A.jpg", "B.jpg", "C.jpg"}));
    selectByName(QStringLiteral("C.jpg"));
    context().culling().setRating(4);
    EXPECT_EQ(shownNames(), QStringList({"C.jpg", "A.jpg", "B.jpg"}));
    EXPECT_EQ(currentName(), QStringLiteral("C.jpg"));
}

TEST_F(CullingTest, ARatingThatCannotBeSavedGoesBackWithAToast)
{
    const QString photo = add(QStringLiteral("IMG_1.JPG"));
    add(QStringLiteral("IMG_2.JPG"));
    // A folder where the sidecar must go: a failure that holds for root too.
    addFolder(QStringLiteral("IMG_1.xmp"));
    context().loader().load(dir.path());
    const int beeps = context().sound().beepCount();

    context().culling().setRating(3);
    settleSidecars();
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t save rating"));
    EXPECT_TRUE(browser().undoHistory().undoSteps().isEmpty());
    EXPECT_EQ(browser().rating(photo), 0);
}

TEST_F(CullingTest, SeveralRatingsShowAtOnceAndTheStepHoldsWhatWasSaved)
{
    const QStringList p = loadPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")});
    addFolder(QStringLiteral("B.xmp"));
    const int beeps = context().sound().beepCount();

    context().culling().setRating(3, p);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("★★★ · 3 photos"));
    settleSidecars();
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t save rating"));
    EXPECT_EQ(browser().rating(p[0]), 3);
    EXPECT_EQ(browser().rating(p[1]), 0) << "the photo whose write failed went back";
    EXPECT_EQ(browser().rating(p[2]), 3);
    ASSERT_EQ(browser().undoHistory().undoSteps().size(), 1);
    EXPECT_EQ(browser().undoHistory().undoSteps().last().name, QStringLiteral("Rating · 2 Photos"));
    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("A.xmp"))));
    EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("C.xmp"))));
    EXPECT_TRUE(browser().ratings().isEmpty());
    EXPECT_EQ(context().sound().beepCount(), beeps + 1) << "the undo touched only what was written";

    browser().toasts().setFlagToast(QString()); // The failure read: it stays its time beside a newer toast.
    context().culling().setRating(0, QStringList{p[0]});
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("No rating · 1 photos"));
}

TEST_F(CullingTest, HeldBackRatingWritesShowAtOnceAndLandInTheOrderOfTheKeys)
{
    const QStringList p = loadPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")});
    browser().setAutoAdvance(false);
    add(QStringLiteral("C.xmp"), sidecarWithRating(QStringLiteral("2")).toUtf8());
    context().loader().reload();
    waitForLoad();
    ASSERT_EQ(browser().rating(p[2]), 2);
    QList<int> shownForA;
    QObject::connect(&browser(), &Browser::ratingsChanged, &browser(), [&] {
        if (shownForA.isEmpty() || shownForA.last() != browser().rating(p[0]))
            shownForA.append(browser().rating(p[0]));
    });

    {
        // Select all and 3, then 5 on the first photo, then Ctrl+Z, before the disk answers any of it.
        QueueGate gate(Lanes().queue(Lane::photoFiles));
        context().culling().setRating(3, p);
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("★★★ · 3 photos"));
        context().culling().setRating(5, p[0]);
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("★★★★★"));
        EXPECT_EQ(browser().rating(p[0]), 5);
        EXPECT_EQ(browser().rating(p[1]), 3);
        EXPECT_EQ(browser().rating(p[2]), 3);
        browser().undoHistory().undo();
        EXPECT_EQ(browser().rating(p[0]), 3) << "the undo shows at once, before the disk answered";
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Rating"));
        EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rating · 3 Photos"));
        EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Rating"));
        EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("A.xmp"))));
    }
    settleSidecars();
    EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("A.xmp"))), 3);
    EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("B.xmp"))), 3);
    EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("C.xmp"))), 3);
    EXPECT_EQ(shownForA, (QList<int>{3, 5, 3}));
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rating · 3 Photos"));
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Rating"));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Rating"));

    browser().undoHistory().undo();
    EXPECT_EQ(browser().rating(p[2]), 2) << "an undo shows at once too";
    settleSidecars();
    EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("A.xmp"))));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("C.xmp"))), sidecarWithRating(QStringLiteral("2")).toUtf8());
}

// Select all and P, then X on the first photo, then Ctrl+Z, before the disk has written a tag: the window shows
// each flag and the undo at once, and the tags land in the order of the keys.
TEST_F(CullingTest, HeldBackFlagWritesShowAtOnceAndLandInTheOrderOfTheKeys)
{
    const QStringList p = loadPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")});
    browser().setAutoAdvance(false);
    {
        QueueGate gate(Lanes().queue(Lane::photoFiles));
        context().culling().setFlag(Flag::pick, p);
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Pick · 3 photos"));
        context().culling().setFlag(Flag::reject, p[0]);
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Rejected"));
        EXPECT_EQ(browser().flag(p[0]), Flag::reject);
        EXPECT_EQ(browser().flag(p[1]), Flag::pick);
        EXPECT_TRUE(tags(p[0]).isEmpty()) << "nothing written yet";
        browser().undoHistory().undo();
        EXPECT_EQ(browser().flag(p[0]), Flag::pick) << "the undo shows at once, before the disk answered";
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Rejected"));
        EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Pick · 3 Photos"));
        EXPECT_TRUE(tags(p[0]).isEmpty()) << "nothing written yet";
    }
    settleSidecars();
    for (const QString &photo : p)
        EXPECT_EQ(tags(photo), QStringList{kPick}) << photo.toStdString();
    EXPECT_EQ(browser().flag(p[0]), Flag::pick);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Pick · 3 Photos"));
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Rejected"));

    browser().undoHistory().undo();
    EXPECT_EQ(browser().flag(p[2]), Flag::none) << "an undo shows at once too";
    settleSidecars();
    for (const QString &photo : p)
        EXPECT_TRUE(tags(photo).isEmpty()) << photo.toStdString();
}

// The move to the Trash asked after a flag waits for its tags: a reject pressed just before Delete goes along
// with its photo and is back with it after the undo.
TEST_F(CullingTest, APhotoFlaggedJustBeforeItsMoveGoesWithItsTag)
{
    const QStringList p = loadPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg")});
    {
        QueueGate gate(Lanes().queue(Lane::photoFiles));
        context().culling().setFlag(Flag::reject, p[0]);
        context().fileActions().moveToTrash(p[0]);
    }
    settleSidecars();
    EXPECT_FALSE(FileOps::entryExists(p[0]));
    browser().undoHistory().undo();
    settleSidecars();
    waitForLoad();
    EXPECT_EQ(tags(p[0]), QStringList{kReject});
    EXPECT_EQ(browser().flag(p[0]), Flag::reject);
}

TEST_F(CullingTest, AFlagThatCannotBeWrittenShowsWhatIsOnDisk)
{
    // A FIFO takes no user attributes, as a card without extended attributes or a read-only mount.
    ASSERT_TRUE(makeFifo(dir.file(QStringLiteral("IMG_2.JPG"))));
    const QString jpeg = add(QStringLiteral("IMG_3.JPG"));
    ASSERT_TRUE(makeFifo(dir.file(QStringLiteral("IMG_3.CR2"))));
    context().loader().load(dir.path());
    const QString fifo = dir.file(QStringLiteral("IMG_2.JPG"));
    ASSERT_EQ(browser().photos(), QStringList({fifo, jpeg}));
    ASSERT_TRUE(browser().isPair(jpeg));

    const int beeps = context().sound().beepCount();
    selectByName(QStringLiteral("IMG_2.JPG"));
    context().culling().setFlag(Flag::pick);
    settleSidecars();
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t save flag"));
    EXPECT_EQ(browser().flag(fifo), Flag::none);
    EXPECT_TRUE(browser().undoHistory().undoSteps().isEmpty());
    EXPECT_EQ(browser().current(), fifo); // no auto-advance past a flag that did not stick

    // Half a group: the JPEG carries the tag, so the photo shows it and the step covers it.
    selectByName(QStringLiteral("IMG_3.JPG"));
    context().culling().setFlag(Flag::reject);
    settleSidecars();
    EXPECT_EQ(context().sound().beepCount(), beeps + 2);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t save flag"));
    EXPECT_EQ(tags(jpeg), QStringList{kReject});
    EXPECT_EQ(browser().flag(jpeg), Flag::reject);
    ASSERT_EQ(browser().undoHistory().undoSteps().size(), 1);
    EXPECT_EQ(browser().undoHistory().undoSteps().last().name, QStringLiteral("Rejected"));
}

TEST_F(CullingTest, AnUnreadableTagIsNeverOverwritten)
{
    const QString gone = dir.file(QStringLiteral("missing.jpg"));
    EXPECT_FALSE(FlagTags::write(Flag::pick, gone));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(FlagTags::onDisk({gone}), std::nullopt);
    const QString a = addTagged(QStringLiteral("a.jpg"), {kPick});
    const QString b = addTagged(QStringLiteral("b.jpg"), {kReject});
    EXPECT_EQ(FlagTags::onDisk({gone, a}), Flag::pick);
    EXPECT_EQ(FlagTags::onDisk({a, b}), Flag::reject);
    EXPECT_EQ(FlagTags::onDisk({add(QStringLiteral("c.jpg"))}), Flag::none);
}

TEST_F(CullingTest, ANewerToastGetsItsFullTime)
{
    // The first toast's clearing is cancelled: the second stays its own time, well past the first's.
    browser().toasts().show(QStringLiteral("first"), 0.05);
    browser().toasts().show(QStringLiteral("second"), 0.6);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("second"));
    expectToastFor(0.6);
    // Timed as a user would: timers fire late on a busy machine, never early.
    const double shown = toastSeconds();
    EXPECT_GE(shown, 0.5);
    EXPECT_LE(shown, 1.4);
}

TEST_F(CullingTest, CountsAndGroupHelpers)
{
    const QString a = addTagged(QStringLiteral("A.JPG"), {kPick});
    const QString raw = add(QStringLiteral("A.NEF"));
    const QString tif = add(QStringLiteral("A.TIF"));
    addTagged(QStringLiteral("B.jpg"), {kReject});
    add(QStringLiteral("C.jpg"));
    add(QStringLiteral("D.jpg"));
    add(QStringLiteral("C.xmp"), sidecarWithRating(QStringLiteral("4")).toUtf8());
    add(QStringLiteral("D.xmp"), sidecarWithRating(QStringLiteral("2")).toUtf8());
    context().loader().load(dir.path());
    ASSERT_EQ(browser().allPhotos().size(), 4);

    const struct {
        FlagFilter filter;
        int count;
    } rows[] = {
        {FlagFilter::all, 4},
        {FlagFilter::unreviewed, 0},
        {FlagFilter::picks, 1},
        {FlagFilter::unflagged, 2},
        {FlagFilter::rejects, 1},
    };

    for (const auto &row : rows)
        EXPECT_EQ(browser().count(row.filter), row.count) << toString(row.filter).toStdString();
    EXPECT_EQ(browser().reviewedCount(), 4);
    EXPECT_EQ(browser().count(Flag::none), 2);
    EXPECT_EQ(browser().countWithMinimumRating(0), 4);
    EXPECT_EQ(browser().countWithMinimumRating(2), 2);
    EXPECT_EQ(browser().countWithMinimumRating(3), 1);
    EXPECT_EQ(browser().countWithMinimumRating(5), 0);

    EXPECT_TRUE(browser().isPair(a));
    EXPECT_FALSE(browser().isPair(dir.file(QStringLiteral("B.jpg"))));
    const QStringList group = browser().files(a);
    ASSERT_EQ(group.size(), 3);
    EXPECT_EQ(group.first(), a);
    EXPECT_EQ(QSet<QString>(group.cbegin() + 1, group.cend()), QSet<QString>({raw, tif}));
    EXPECT_EQ(browser().editingFile(a), raw);
    EXPECT_EQ(browser().editingFile(dir.file(QStringLiteral("B.jpg"))), dir.file(QStringLiteral("B.jpg")));
    EXPECT_EQ(browser().revision(a), 0);

    browser().setMinRating(3);
    EXPECT_FALSE(browser().shownByFilter(dir.file(QStringLiteral("D.jpg"))));
    EXPECT_TRUE(browser().shownByFilter(dir.file(QStringLiteral("C.jpg"))));
}

// The counts are taken once after a change and read by many: each change of a table, however it is made, is
// counted by the next reader, and a photo both flagged and rated counts as reviewed once.
TEST_F(CullingTest, CountsFollowEveryChangeOfTheTables)
{
    const QStringList p = {QStringLiteral("/f/a.jpg"),
        QStringLiteral("/f/b.jpg"),
        QStringLiteral("/f/c.jpg"),
        QStringLiteral("/f/d.jpg"),
        QStringLiteral("/f/e.jpg")};
    browser().setAllPhotos(p);

    struct Expected {
        int picks, rejects, reviewed;
        QList<int> atLeast; // minimum ratings 1…5
    };

    const struct {
        const char *change;
        std::function<void(Browser &)> apply;
        Expected expected;
    } rows[] = {
        {"nothing yet", [](Browser &) {}, {0, 0, 0, {0, 0, 0, 0, 0}}},
        {"flags assigned",
            [&p](Browser &b) {
                b.tables().replace({{p[0], Flag::pick}, {p[1], Flag::reject}, {p[2], Flag::pick}});
            },
            {2, 1, 3, {0, 0, 0, 0, 0}}},
        {"ratings assigned, one on a flagged photo",
            [&p](Browser &b) {
                b.tables().replace({{p[0], 4}, {p[3], 2}});
            },
            {2, 1, 4, {2, 2, 1, 1, 0}}},
        {"a flag edited in place",
            [&p](Browser &b) {
                b.tables().edit([&p](QHash<QString, Flag> &flags) {
                    flags.insert(p[1], Flag::pick);
                    flags.remove(p[2]);
                    return true;
                });
            },
            {2, 0, 3, {2, 2, 1, 1, 0}}},
        {"a rating edited in place",
            [&p](Browser &b) {
                b.tables().edit([&p](QHash<QString, int> &ratings) {
                    ratings.insert(p[4], 5);
                    ratings.remove(p[0]);
                    return true;
                });
            },
            {2, 0, 4, {2, 2, 1, 1, 1}}},
        {"more flags than ratings, all rated photos flagged",
            [&p](Browser &b) {
                b.tables().replace(
                    {{p[0], Flag::reject}, {p[1], Flag::reject}, {p[3], Flag::pick}, {p[4], Flag::pick}});
            },
            {2, 2, 4, {2, 2, 1, 1, 1}}},
        {"both tables emptied",
            [](Browser &b) {
                b.tables().replace(QHash<QString, Flag>());
                b.tables().replace(QHash<QString, int>());
            },
            {0, 0, 0, {0, 0, 0, 0, 0}}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.change);
        row.apply(browser());
        EXPECT_EQ(browser().count(Flag::pick), row.expected.picks);
        EXPECT_EQ(browser().count(Flag::reject), row.expected.rejects);
        EXPECT_EQ(browser().count(Flag::none), int(p.size()) - row.expected.picks - row.expected.rejects);
        EXPECT_EQ(browser().reviewedCount(), row.expected.reviewed);
        EXPECT_EQ(browser().count(FlagFilter::unreviewed), int(p.size()) - row.expected.reviewed);
        QList<int> atLeast;
        for (int m = 1; m <= 5; ++m)
            atLeast.append(browser().countWithMinimumRating(m));
        EXPECT_EQ(atLeast, row.expected.atLeast);
        EXPECT_EQ(browser().countWithMinimumRating(0), int(p.size()));
    }
}

TEST_F(CullingTest, APhotoWhoseNameIsNotTextIsShownButNeverWrittenUnderAMangledName)
{
    // 0xE9 is "é" in Latin-1 and no text at all in UTF-8.
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xE9.jpg";
    {
        QFile file;
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        file.write(QByteArray(16, 'x'));
    }
    const QList<QByteArray> before = test::rawNames(dir.path());
    context().loader().load(dir.path());
    ASSERT_EQ(browser().photos().size(), 1);
    const QString photo = browser().photos().first();
    ASSERT_TRUE(photo.contains(QChar::ReplacementCharacter));
    browser().setAutoAdvance(false);

    const int beeps = context().sound().beepCount();
    context().culling().setRating(3, photo);
    settleSidecars();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t save rating: the name isn’t valid text"));
    EXPECT_EQ(browser().rating(photo), 0);
    context().culling().setFlag(Flag::pick, photo);
    settleSidecars();
    EXPECT_EQ(browser().toasts().flagToast(),
        QStringLiteral(
            "Couldn’t save rating: the name isn’t valid text · Couldn’t save flag: the name isn’t valid text"))
        << "both failures told";
    EXPECT_EQ(browser().flag(photo), Flag::none);
    EXPECT_EQ(context().sound().beepCount(), beeps + 2);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo"));

    // Nothing new in the folder, above all no sidecar under the mangled name.
    EXPECT_EQ(test::rawNames(dir.path()), before);
    EXPECT_FALSE(Trash::moveToTrash(photo));
    EXPECT_FALSE(FileTransfer::copyFile(photo, dir.file(QStringLiteral("copy.jpg"))));
    EXPECT_FALSE(FileOps::renameNoReplace(photo, dir.file(QStringLiteral("renamed.jpg"))));
    EXPECT_EQ(test::rawNames(dir.path()), before);
}

// A single photo's rating that cannot be saved: auto-advance went on, and the user who has not moved since is
// taken back to the photo; one who has stays where they went.
TEST_F(CullingTest, ARatingThatCannotBeSavedTakesTheUserWhoStayedBackToItsPhoto)
{
    const QStringList p = loadPhotos({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")});
    addFolder(QStringLiteral("A.xmp")); // a folder where the sidecar must go
    browser().setAutoAdvance(true);

    const struct {
        const char *rule;
        bool movesOn;
        QString expected;
    } rows[] = {
        {"stayed: back to the photo", false, p[0]},
        {"moved on: stays", true, p[2]},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        selectByName(QStringLiteral("A.jpg"));
        {
            test::QueueGate gate(Lanes().queue(Lane::photoFiles));
            context().culling().setRating(3);
            EXPECT_EQ(currentName(), QStringLiteral("B.jpg")) << "auto-advance";
            if (row.movesOn)
                selectByName(QStringLiteral("C.jpg"));
        }
        settleSidecars();
        EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t save rating"));
        EXPECT_EQ(browser().current(), row.expected);
        EXPECT_EQ(browser().rating(p[0]), 0);
    }
}

// Flagging a whole large folder: the key shows the flag at once on the photos around the current one (what is
// on screen), the rest in the next turns of the event loop; the filter follows once all of it shows.
TEST_F(CullingTest, ABulkFlagShowsAroundTheCurrentPhotoFirstAndEndsWithTheFilterRight)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // its grouping in the counts
    const QStringList p = loadMany(4500);
    browser().setFilter(FlagFilter::unflagged);
    selectAllFrom(4000);

    context().culling().setFlag(Flag::pick);
    for (const int shown : {3000, 3999, 4000, 4001, 4499, 0, 1000})
        EXPECT_EQ(browser().flag(p[shown]), Flag::pick) << shown;
    EXPECT_EQ(browser().flag(p[2700]), Flag::none) << "shown in a later turn";
    EXPECT_EQ(browser().photos().size(), 4500) << "the filter waits for the whole change";
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Pick · 4,500 photos"));

    QTRY_VERIFY(browser().photos().isEmpty());
    EXPECT_EQ(browser().count(Flag::pick), 4500);
    EXPECT_TRUE(browser().picked().isEmpty());
    settleSidecars();
    for (const int written : {0, 2500, 4499})
        EXPECT_EQ(tags(p[written]), QStringList{kPick}) << written;
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Pick · 4,500 Photos"));
}

// Undo and redo pressed while a whole folder's flag is still being shown, before the disk answered: each
// waits for what was asked before it, and the folder ends as the last key says, on screen and on disk.
TEST_F(CullingTest, UndoAndRedoInTheMiddleOfABulkFlagKeepTheOrderOfTheKeys)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // its grouping in the counts
    const QStringList p = loadMany(4500);
    selectAllFrom(4000);

    context().culling().setFlag(Flag::reject);
    ASSERT_EQ(browser().flag(p[2700]), Flag::none) << "still being shown";
    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_TRUE(browser().flags().isEmpty());
    for (const int photo : {0, 2500, 4000})
        EXPECT_TRUE(tags(p[photo]).isEmpty()) << photo;
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Rejected · 4,500 Photos"));

    browser().undoHistory().redo();
    EXPECT_EQ(browser().flag(p[4000]), Flag::reject) << "a redo shows at once too";
    browser().undoHistory().undo(); // taken back while the redo is being shown
    EXPECT_EQ(browser().flag(p[4000]), Flag::none);
    settleSidecars();
    EXPECT_EQ(browser().count(Flag::reject), 0);
    EXPECT_EQ(browser().photos().size(), 4500);
    for (const int photo : {0, 2500, 4000})
        EXPECT_TRUE(tags(p[photo]).isEmpty()) << photo;
}

// Rating a whole large folder: shown around the current photo at once, the rest in the next turns; every
// sidecar is written, and the undo takes every one of them away again.
TEST_F(CullingTest, ABulkRatingShowsAroundTheCurrentPhotoFirstAndItsUndoTakesTheSidecarsAway)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // its grouping in the counts
    const QStringList p = loadMany(4500);
    browser().setMinRating(2);
    ASSERT_TRUE(browser().photos().isEmpty());
    browser().setMinRating(0);
    selectAllFrom(4000);

    context().culling().setRating(3);
    EXPECT_EQ(browser().rating(p[4000]), 3);
    EXPECT_EQ(browser().rating(p[2700]), 0) << "shown in a later turn";
    QTRY_COMPARE(browser().rating(p[2700]), 3);
    settleSidecars();
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rating · 4,500 Photos"));
    for (const int photo : {0, 2500, 4499})
        EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(p[photo])), 3) << photo;
    browser().setMinRating(3);
    EXPECT_EQ(browser().photos().size(), 4500);

    browser().undoHistory().undo();
    EXPECT_EQ(browser().rating(p[4000]), 0) << "an undo shows at once too";
    settleSidecars();
    EXPECT_TRUE(browser().ratings().isEmpty());
    EXPECT_TRUE(browser().photos().isEmpty()) << "the minimum rating follows the undo";
    for (const int photo : {0, 2500, 4499})
        EXPECT_FALSE(FileOps::entryExists(RatingStore::sidecarPath(p[photo]))) << photo;
}

// 50 photos rated in a folder whose flush fails, 25 of them with another tool's sidecar rated 2: every new sidecar is
// in place, and the report says so and that the disk did not confirm them; the step stays, and its undo brings
// back all 25 old sidecars byte for byte and takes the new ones away, and says that of all 50.
TEST_F(CullingTest, RatingsTheDiskDidNotConfirmAreToldAsSuchAndCanBeUndone)
{
    const QString source = addFolder(QStringLiteral("source"));
    QHash<QString, QByteArray> before;
    for (int i = 0; i < 50; ++i) {
        const QString name = QStringLiteral("IMG_%1").arg(i, 2, 10, QLatin1Char('0'));
        add(QStringLiteral("source/") + name + QStringLiteral(".jpg"));
        if (i % 2 == 0) {
            const QByteArray bytes = sidecarWithRating(QStringLiteral("2")).toUtf8();
            add(QStringLiteral("source/") + name + QStringLiteral(".xmp"), bytes);
            before.insert(name + QStringLiteral(".xmp"), bytes);
        }
    }
    const QString shaky = dir.file(QStringLiteral("shaky"));
    FolderFlushFails mount(source, shaky);
    if (!mount.isValid())
        GTEST_SKIP() << mount.reason().toStdString();
    const auto sidecars = [&source] {
        QHash<QString, QByteArray> held;
        for (const QString &name : QDir(source).entryList({QStringLiteral("*.xmp")}, QDir::Files | QDir::Hidden))
            held.insert(name, readBytes(source + QLatin1Char('/') + name));
        return held;
    };
    ASSERT_EQ(sidecars(), before);

    context().loader().load(shaky);
    waitForLoad();
    ASSERT_EQ(browser().allPhotos().size(), 50);
    ASSERT_EQ(browser().countWithMinimumRating(2), 25);
    const int beeps = context().sound().beepCount();
    context().navigation().selectAll();
    context().culling().setRating(3);
    settleSidecars();
    EXPECT_EQ(
        browser().toasts().flagToast(), QStringLiteral("50 ratings saved, but they may not have reached the disk"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().countWithMinimumRating(3), 50);
    const QHash<QString, QByteArray> rated = sidecars();
    EXPECT_EQ(rated.size(), 50) << "every new sidecar is in place";
    for (auto it = rated.cbegin(); it != rated.cend(); ++it)
        EXPECT_EQ(RatingStore::readRatingBytes(it.value()), 3) << it.key().toStdString();
    ASSERT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rating · 50 Photos"));

    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_EQ(sidecars(), before) << "the 25 old sidecars back, no other";
    // The new sidecars taken away are as unconfirmed as the old ones put back: the folder's flush failed for both.
    EXPECT_EQ(
        browser().toasts().flagToast(), QStringLiteral("50 ratings saved, but they may not have reached the disk"));
    EXPECT_EQ(browser().countWithMinimumRating(2), 25);
    EXPECT_EQ(browser().countWithMinimumRating(3), 0);
    context().loader().load(dir.path()); // out of the mount before it goes
    waitForLoad();
}

// A share that stops answering in the middle of a rating of every photo (its server stopped once some sidecars
// landed): the writes the quit gives up on name the photos whose writes had not ended, not those on disk already,
// and every photo whose sidecar is not on disk is among them.
TEST_F(CullingTest, TheWritesGivenUpOnNameOnlyThePhotosNotWritten)
{
    constexpr int kCount = 1500;
    const QString source = addFolder(QStringLiteral("source"));
    for (int i = 0; i < kCount; ++i)
        add(QStringLiteral("source/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
    const QString shaky = dir.file(QStringLiteral("shaky"));
    FolderFlushFails mount(source, shaky);
    if (!mount.isValid())
        GTEST_SKIP() << mount.reason().toStdString();
    context().loader().load(shaky);
    waitForLoad();
    ASSERT_EQ(browser().allPhotos().size(), kCount);
    // The photos whose sidecars are on disk, read beside the mount.
    const auto written = [&source, photos = browser().allPhotos()] {
        QSet<QString> rated;
        for (const QString &photo : photos) {
            const QString beside = source + QLatin1Char('/') + PhotoName(photo).name();
            if (RatingStore::read(RatingStore::sidecarPath(beside)) == 3)
                rated.insert(photo);
        }
        return rated;
    };
    context().navigation().selectAll();
    context().culling().setRating(3);
    // More than a share on disk: those are written, whatever share is under way.
    ASSERT_TRUE(QTest::qWaitFor(
        [&written] {
            return written().size() > 2 * 256;
        },
        60000));
    mount.pause();
    QStringList named;
    for (const Writes &writes : Dispatch::settle(std::chrono::milliseconds(500))) {
        if (writes.kind == Writes::Kind::ratings && writes.photos)
            named += writes.photos();
    }
    const QSet<QString> onDisk = written();
    mount.resume();
    settleSidecars();

    const QSet<QString> unwritten(named.cbegin(), named.cend());
    ASSERT_LT(onDisk.size(), kCount) << "the rating ended before the share stopped";
    for (const QString &photo : browser().allPhotos()) {
        if (!onDisk.contains(photo)) {
            EXPECT_TRUE(unwritten.contains(photo)) << photo.toStdString();
        }
    }
    // Named though on disk: only photos of the share under way when the disk stopped, which may land any moment.
    EXPECT_LE(QSet<QString>(unwritten).intersect(onDisk).size(), 256) << named.size();
    EXPECT_EQ(written().size(), kCount) << "the rating ended once the share answered";
    context().loader().load(dir.path()); // out of the mount before it goes
    waitForLoad();
}

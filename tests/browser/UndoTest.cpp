#include "BrowserFixture.h"
#include "DroppedWrites.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FlagTags.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "commands/CommandSet.h"
#include "commands/CommandTable.h"
#include "files/LosslessRotate.h"
#include "files/PhotoFileActions.h"
#include "files/Rotation.h"
#include "metadata/RatingStore.h"
#include "platform/Dispatch.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/OrientationTag.h"
#include "platform/Sound.h"
#include "platform/Trash.h"
#include "send/Transfers.h"

#include <QSet>
#include <QTimer>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

const QString kPick = QStringLiteral("Pick");
const QString kReject = QStringLiteral("Reject");
const QString kRed = QStringLiteral("Red");

class Undo : public BrowserFixture
{
protected:
    static QStringList tags(const QString &path) { return FileTags::read(path).value_or(QStringList{"unreadable"}); }

    static UndoStep namedStep(const QString &name, int *undone = nullptr, int *redone = nullptr)
    {
        return {name,
            [undone] {
                if (undone)
                    ++*undone;
            },
            [redone] {
                if (redone)
                    ++*redone;
            }};
    }

    // Twelve photos for a disk that drops some writes: one with another tool's sidecar, one with tags, a RAW+JPEG
    // pair, nine plain; the first half are those whose writes it drops. With every file's bytes and tags and the
    // tables as they were, to compare with once everything is undone.
    struct DroppingFolder {
        QStringList photos;
        QStringList dropped;
        QStringList names;
        QHash<QString, QByteArray> bytes;
        QHash<QString, QStringList> tags;
        QHash<QString, Flag> flags;
        QHash<QString, int> ratings;
    };

    DroppingFolder droppingFolder()
    {
        add(QStringLiteral("A.jpg"));
        add(QStringLiteral("A.xmp"), sidecarWithRating(QStringLiteral("4.0")).toUtf8());
        addTagged(QStringLiteral("B.jpg"), {kRed});
        add(QStringLiteral("D.jpg"));
        add(QStringLiteral("D.CR2"));
        for (int i = 0; i < 9; ++i)
            add(QStringLiteral("P%1.jpg").arg(i));
        context().loader().load(dir.path());
        waitForLoad();
        DroppingFolder folder;
        folder.photos = browser().allPhotos();
        folder.dropped = folder.photos.first(qMin(6, int(folder.photos.size())));
        folder.names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        for (const QString &name : std::as_const(folder.names)) {
            folder.bytes.insert(name, readBytes(dir.file(name)));
            folder.tags.insert(name, tags(dir.file(name)));
        }
        folder.flags = browser().flags();
        folder.ratings = browser().ratings();
        return folder;
    }

    void expectAsBefore(const DroppingFolder &folder, const char *what)
    {
        for (const QString &name : folder.names) {
            EXPECT_EQ(readBytes(dir.file(name)), folder.bytes.value(name)) << name.toStdString() << ": " << what;
            EXPECT_EQ(tags(dir.file(name)), folder.tags.value(name)) << name.toStdString() << ": " << what;
        }
        EXPECT_EQ(browser().flags(), folder.flags) << what;
        EXPECT_EQ(browser().ratings(), folder.ratings) << what;
    }

    // Waits until the queued turns are done and their results have reached the browser.
    static void settleTurns()
    {
        Lanes().queue(Lane::photoFiles).waitForDone();
        QCoreApplication::sendPostedEvents();
    }

    QStringList stepNames(const QList<UndoStep> &steps)
    {
        QStringList out;
        for (const UndoStep &step : steps)
            out.append(step.name);
        return out;
    }
};

// What reaches a folder's files from now on: a write, a new name, a tag, a file made or taken away.
class FolderWrites
{
public:
    explicit FolderWrites(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd,
                      QFile::encodeName(folder).constData(),
                      IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM),
            0);
    }

    ~FolderWrites() { ::close(m_fd); }

    FolderWrites(const FolderWrites &) = delete;
    FolderWrites &operator=(const FolderWrites &) = delete;

    // The events since the last call.
    int count() const
    {
        int events = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return events;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                ++events;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

} // namespace

TEST_F(Undo, TheHistoryKeepsTheNewestHundredSteps)
{
    for (int i = 1; i <= 101; ++i)
        browser().undoHistory().registerStep(namedStep(QStringLiteral("Step %1").arg(i)));
    ASSERT_EQ(browser().undoHistory().undoSteps().size(), 100);
    EXPECT_EQ(browser().undoHistory().undoSteps().first().name, QStringLiteral("Step 2"));
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Step 101"));
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo"));
}

TEST_F(Undo, UndoAndRedoMoveStepsBetweenTheHistoriesAndANewStepEndsRedo)
{
    int undone = 0, redone = 0;
    browser().undoHistory().registerStep(namedStep(QStringLiteral("First"), &undone, &redone));
    browser().undoHistory().registerStep(namedStep(QStringLiteral("Second"), &undone, &redone));

    browser().undoHistory().undo();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Second"));
    expectToastFor(1.2);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo First"));
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Second"));

    browser().undoHistory().redo();
    EXPECT_EQ(redone, 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Redo Second"));
    EXPECT_EQ(stepNames(browser().undoHistory().undoSteps()), QStringList({"First", "Second"}));

    browser().undoHistory().undo();
    browser().undoHistory().registerStep(namedStep(QStringLiteral("Third")));
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo"));
    const int beeps = context().sound().beepCount();
    browser().undoHistory().redo();
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(redone, 1);
    EXPECT_EQ(stepNames(browser().undoHistory().undoSteps()), QStringList({"First", "Third"}));

    browser().undoHistory().undo();
    browser().undoHistory().undo();
    const QString toast = browser().toasts().flagToast();
    browser().undoHistory().undo(); // nothing left: a beep, no toast, nothing moves
    EXPECT_EQ(context().sound().beepCount(), beeps + 2);
    EXPECT_EQ(browser().toasts().flagToast(), toast);
    EXPECT_EQ(stepNames(browser().undoHistory().redoSteps()), QStringList({"Third", "First"}));
}

TEST_F(Undo, ARefusedUndoBeepsInTheContextThatRefusedOnly)
{
    OwnContext other;
    UndoHistory &otherHistory = other.context().browser().undoHistory();
    otherHistory.registerStep(namedStep(QStringLiteral("Elsewhere")));

    browser().undoHistory().undo(); // nothing to undo here
    EXPECT_EQ(context().sound().beepCount(), 1);
    EXPECT_EQ(other.sound().beepCount(), 0) << "the other context was not asked";

    otherHistory.undo();
    otherHistory.undo(); // its one step is gone: refused there
    EXPECT_EQ(other.sound().beepCount(), 1);
    EXPECT_EQ(context().sound().beepCount(), 1);
}

TEST_F(Undo, RejectingThreePhotosUndoesAndRedoesEveryFile)
{
    const QString a = addTagged(QStringLiteral("A.jpg"), {kPick});
    const QString b = addTagged(QStringLiteral("B.jpg"), {kRed});
    const QString c = add(QStringLiteral("C.jpg"));
    const QString braw = add(QStringLiteral("B.CR2"));
    context().loader().load(dir.path());
    ASSERT_EQ(browser().photos(), QStringList({a, b, c}));
    context().navigation().selectAll();
    context().culling().setFlag(Flag::reject);
    settleSidecars();
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rejected · 3 Photos"));

    browser().undoHistory().undo();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Rejected · 3 Photos"));
    expectToastFor(1.2);
    settleSidecars();
    EXPECT_EQ(tags(a), QStringList{kPick});
    EXPECT_EQ(tags(b), QStringList{kRed});
    EXPECT_EQ(tags(braw), QStringList());
    EXPECT_EQ(tags(c), QStringList());
    EXPECT_EQ(browser().flags(), (QHash<QString, Flag>{{a, Flag::pick}}));

    browser().undoHistory().redo();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Redo Rejected · 3 Photos"));
    settleSidecars();
    EXPECT_EQ(tags(b), QStringList({kRed, kReject}));
    EXPECT_EQ(tags(braw), QStringList{kReject});
    EXPECT_EQ(browser().count(Flag::reject), 3);
}

TEST_F(Undo, UndoAfterOpeningAnotherFolderStillReachesTheWholeGroup)
{
    const QString jpeg = add(QStringLiteral("shoot/IMG_1.JPG"));
    const QString raw = add(QStringLiteral("shoot/IMG_1.CR2"));
    const QString other = add(QStringLiteral("other/IMG_9.JPG"));
    context().loader().load(dir.file(QStringLiteral("shoot")));
    context().culling().setFlag(Flag::reject);
    settleSidecars();
    ASSERT_EQ(tags(raw), QStringList{kReject});

    context().loader().load(dir.file(QStringLiteral("other")));
    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_EQ(tags(jpeg), QStringList());
    EXPECT_EQ(tags(raw), QStringList());
    EXPECT_TRUE(browser().flags().isEmpty()); // the open folder's model is not touched by another's photo
    EXPECT_EQ(browser().current(), other);

    browser().undoHistory().redo();
    settleSidecars();
    EXPECT_EQ(tags(jpeg), QStringList{kReject});
    EXPECT_EQ(tags(raw), QStringList{kReject});
}

TEST_F(Undo, AFlagUndoThatCannotBeWrittenSaysSo)
{
    const QString photo = add(QStringLiteral("A.jpg"));
    context().loader().load(dir.path());
    context().culling().setFlag(Flag::pick);
    settleSidecars();
    ASSERT_TRUE(QFile::remove(photo));
    const int beeps = context().sound().beepCount();
    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t save flag"));
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Pick")); // the step moves all the same
}

TEST_F(Undo, RatingStepsWriteTheFormerRatingBack)
{
    const QString a = add(QStringLiteral("A.jpg"));
    const QString b = add(QStringLiteral("B.jpg"));
    // Another tool's real-number rating: undo puts its very text back, not an equal-looking "4".
    const QByteArray bSidecar = sidecarWithRating(QStringLiteral("4.0")).toUtf8();
    add(QStringLiteral("B.xmp"), bSidecar);
    context().loader().load(dir.path());
    browser().setAutoAdvance(false);

    context().culling().setRating(3, a);
    settleSidecars();
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rating"));
    browser().undoHistory().undo();
    settleSidecars();
    // The photo had no sidecar: the one the rating made goes again.
    EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("A.xmp"))));
    EXPECT_EQ(browser().rating(a), 0);
    EXPECT_FALSE(browser().ratings().contains(a));
    browser().undoHistory().redo();
    settleSidecars();
    EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("A.xmp"))), 3);

    context().culling().setRating(0, b);
    settleSidecars();
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Clear Rating"));
    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("B.xmp"))), bSidecar);
    EXPECT_EQ(browser().rating(b), 4);
    browser().undoHistory().redo();
    settleSidecars();
    EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("B.xmp"))), 0);
    EXPECT_EQ(browser().rating(b), 0);
}

TEST_F(Undo, StepNamesOfRotationsAndTransfers)
{
    const QString a = add(QStringLiteral("A.jpg"));
    const QString b = add(QStringLiteral("B.jpg"));
    context().rotation().registerRotateUndo({a, b}, true);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rotate Right · 2 Photos"));
    context().rotation().registerRotateUndo({a}, false);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rotate Left"));
    context().transfers().registerTransferUndo({{a, a + "x"}, {b, b + "x"}}, true);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Move"));
    context().transfers().registerTransferUndo({{a, a + "x"}}, false);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Copy"));

    // Empty lists register nothing.
    context().rotation().registerRotateUndo({}, true);
    context().transfers().registerTransferUndo({}, true);
    EXPECT_EQ(browser().undoHistory().undoSteps().size(), 4);
}

TEST_F(Undo, RotatingPhotosTurnsThemAndUndoTurnsThemBack)
{
    const QString a = dir.file(QStringLiteral("A.jpg"));
    const QString b = dir.file(QStringLiteral("B.jpg"));
    ASSERT_TRUE(writeImage(a, 24, 16));
    ASSERT_TRUE(writeImage(b, 24, 16));
    const QString webp = add(QStringLiteral("C.webp"), "RIFF\x10\0\0\0WEBPVP8 ");
    const auto orientations = [&] {
        return QList<std::optional<int>>{OrientationTag::read(readBytes(a)), OrientationTag::read(readBytes(b))};
    };
    context().loader().load(dir.path());
    browser().setAutoAdvance(false);
    context().navigation().selectOnly(int(browser().photos().indexOf(a)));
    context().navigation().toggleSelected(int(browser().photos().indexOf(b)));

    context().rotation().rotate(true);
    settleTurns();
    EXPECT_EQ(orientations(), (QList<std::optional<int>>{6, 6}));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Rotated 2 photos"));
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rotate Right · 2 Photos"));
    EXPECT_EQ(browser().revisions().value(a), 1);
    browser().undoHistory().undo();
    settleTurns();
    EXPECT_EQ(orientations(), (QList<std::optional<int>>{1, 1}));
    EXPECT_EQ(browser().revisions().value(a), 2);
    EXPECT_EQ(browser().revisions().value(b), 2);
    browser().undoHistory().redo();
    settleTurns();
    EXPECT_EQ(orientations(), (QList<std::optional<int>>{6, 6}));

    // A format that cannot turn without re-encoding is refused by name, and skipped in a list.
    const int beeps = context().sound().beepCount();
    context().rotation().rotate(false, webp);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Can’t rotate WEBP losslessly"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    context().navigation().selectAll();
    context().rotation().rotate(false);
    settleTurns();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Rotated 2, 1 skipped"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 2);
    EXPECT_EQ(orientations(), (QList<std::optional<int>>{1, 1}));
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Rotate Left · 2 Photos"));
}

TEST_F(Undo, TurnsLandLaterAndTwoQuickTurnsOfOnePhotoAddUp)
{
    const QString a = dir.file(QStringLiteral("A.jpg"));
    ASSERT_TRUE(writeImage(a, 24, 16));
    context().loader().load(dir.path());
    browser().setAutoAdvance(false);
    browser().toasts().setFlagToast(QString());

    // A second R while the first turn still runs: it waits its turn and starts from what the first wrote.
    context().rotation().rotate(true, a);
    context().rotation().rotate(true, a);
    EXPECT_EQ(browser().revisions().value(a), 0) << "nothing is published before the worker hears back";
    EXPECT_TRUE(browser().toasts().flagToast().isEmpty());
    EXPECT_TRUE(browser().undoHistory().undoSteps().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(browser().revisions().value(a), 2, 10000);
    EXPECT_EQ(OrientationTag::read(readBytes(a)), 3) << "two right turns are a half turn";
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Rotated right"));
    EXPECT_EQ(stepNames(browser().undoHistory().undoSteps()), (QStringList{"Rotate Right", "Rotate Right"}));

    // Undoing both at once queues both the same way.
    browser().undoHistory().undo();
    browser().undoHistory().undo();
    QTRY_COMPARE_WITH_TIMEOUT(browser().revisions().value(a), 4, 10000);
    EXPECT_EQ(OrientationTag::read(readBytes(a)), 1);

    // A photo gone before its turn ran: the failure shows once the turn has run.
    const int beeps = context().sound().beepCount();
    ASSERT_TRUE(QFile::remove(a));
    context().rotation().rotate(false, a);
    EXPECT_EQ(context().sound().beepCount(), beeps);
    QTRY_COMPARE_WITH_TIMEOUT(browser().toasts().flagToast(), QStringLiteral("Rotation failed"), 10000);
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_TRUE(browser().undoHistory().undoSteps().isEmpty()) << "a failed turn leaves no step";
    EXPECT_EQ(browser().undoHistory().redoSteps().size(), 2);
}

TEST_F(Undo, AnUndoPressedWhileTheTurnRunsTakesBackTheTurn)
{
    const QString a = dir.file(QStringLiteral("A.jpg"));
    const QString b = dir.file(QStringLiteral("B.jpg"));
    ASSERT_TRUE(writeImage(a, 24, 16));
    ASSERT_TRUE(writeImage(b, 24, 16));
    context().loader().load(dir.path());
    browser().setAutoAdvance(false);
    context().culling().setFlag(Flag::pick, a);
    context().culling().setFlag(Flag::reject, b);
    browser().undoHistory().undo(); // the reject can be redone until something new is done
    settleSidecars();

    {
        // R, then Ctrl+Z and Ctrl+Shift+Z, then Ctrl+Z again, all before the disk has answered.
        QueueGate gate(Lanes().queue(Lane::photoFiles));
        context().rotation().rotate(true, a);
        browser().undoHistory().undo();
        browser().undoHistory().redo();
        browser().undoHistory().undo();
        EXPECT_EQ(browser().flag(a), Flag::pick) << "the step before the turn waits";
        EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Pick"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(browser().revisions().value(a), 4, 10000);
    settleTurns();
    EXPECT_EQ(OrientationTag::read(readBytes(a)), 1) << "turned, turned back, again and back";
    EXPECT_EQ(browser().flag(a), Flag::pick);
    EXPECT_EQ(browser().undoHistory().undoTitle(), QStringLiteral("Undo Pick"));
    EXPECT_EQ(stepNames(browser().undoHistory().redoSteps()), (QStringList{"Rotate Right"}))
        << "the redo of the reject ended with the turn, as any new step ends it; the turn's own stays";

    // A turn that fails takes no place: an undo pressed while it ran takes back the step before it.
    ASSERT_TRUE(QFile::remove(b));
    {
        QueueGate gate(Lanes().queue(Lane::photoFiles));
        context().rotation().rotate(true, b);
        browser().undoHistory().undo();
    }
    // The turn's failure is told first, and stays its time beside the undo's own toast.
    QTRY_COMPARE_WITH_TIMEOUT(browser().toasts().flagToast(), QStringLiteral("Rotation failed · Undo Pick"), 10000);
    EXPECT_EQ(browser().flag(a), Flag::none);
    EXPECT_EQ(stepNames(browser().undoHistory().redoSteps()), (QStringList{"Rotate Right", "Pick"}));
}

TEST_F(Undo, TrashUndoPutsTheBytesBackWithoutATrashRecordAndRedoFollowsTheItem)
{
    const QString a = add(QStringLiteral("A.jpg"), "first photo");
    const QString b = add(QStringLiteral("B.jpg"), "second photo");
    const QString c = add(QStringLiteral("C.jpg"));
    context().loader().load(dir.path());
    const auto first = Trash::moveToTrash(a);
    ASSERT_TRUE(first.has_value());
    const auto second = Trash::moveToTrash(b);
    ASSERT_TRUE(second.has_value());
    context().fileActions().registerTrashUndo({*first, *second}, QStringLiteral("Move to Trash"));
    context().loader().reload();
    waitForLoad();
    ASSERT_EQ(browser().photos(), QStringList{c});

    browser().undoHistory().undo();

    settleSidecars(); // the files move on the file queue
    waitForLoad();
    EXPECT_EQ(readBytes(a), QByteArray("first photo"));
    EXPECT_EQ(readBytes(b), QByteArray("second photo"));
    EXPECT_FALSE(QFileInfo::exists(first->infoPath));
    EXPECT_FALSE(QFileInfo::exists(second->infoPath));
    EXPECT_EQ(browser().photos(), QStringList({a, b, c}));
    EXPECT_EQ(browser().current(), a); // reloaded with the first restored photo current
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Move to Trash"));

    // A second trashing of the same name lands elsewhere in the Trash; the next undo finds it there.
    const auto blocker = Trash::moveToTrash(add(QStringLiteral("elsewhere/A.jpg"), "other"));
    ASSERT_TRUE(blocker && blocker->trashedPath == first->trashedPath);
    browser().undoHistory().redo();
    settleSidecars(); // the files move on the file queue
    waitForLoad();
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_EQ(browser().photos(), QStringList{c});
    browser().undoHistory().undo();
    settleSidecars(); // the files move on the file queue
    EXPECT_EQ(readBytes(a), QByteArray("first photo"));
    EXPECT_EQ(readBytes(b), QByteArray("second photo"));
    EXPECT_EQ(readBytes(blocker->trashedPath), QByteArray("other"));
}

TEST_F(Undo, TrashUndoAfterTheTrashWasEmptiedCountsWhatCouldNotComeBack)
{
    const QString a = add(QStringLiteral("A.jpg"));
    const QString b = add(QStringLiteral("B.jpg"));
    const QString sidecar = add(QStringLiteral("B.xmp"));
    const QString kept = add(QStringLiteral("C.jpg"));
    context().loader().load(dir.path());
    QList<Trash::Item> items;
    for (const QString &path : {a, b, sidecar})
        items.append(Trash::moveToTrash(path).value());
    context().fileActions().registerTrashUndo(items, QStringLiteral("Move Rejects to Trash"));
    for (const Trash::Item &item : items) // emptied behind our back
        ASSERT_TRUE(QFile::remove(item.trashedPath));

    const int beeps = context().sound().beepCount();
    browser().undoHistory().undo();
    settleSidecars(); // the files move on the file queue
    waitForLoad();
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("2 files couldn’t come back — was the Trash emptied?"));
    expectToastFor(2.6);
    EXPECT_EQ(browser().photos(), QStringList{kept});
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Move Rejects to Trash"));

    // Nothing came back, so a redo has nothing to move: it must not trash what now has the name.
    const QString newcomer = add(QStringLiteral("A.jpg"), "new");
    browser().undoHistory().redo();
    settleSidecars(); // the files move on the file queue
    EXPECT_EQ(readBytes(newcomer), QByteArray("new"));
}

TEST_F(Undo, TrashUndoLeavesANewFileAtTheOldNameAloneAndRedoDoesNotTrashIt)
{
    const QString a = add(QStringLiteral("A.jpg"), "old");
    context().loader().load(dir.path());
    const auto item = Trash::moveToTrash(a);
    ASSERT_TRUE(item.has_value());
    context().fileActions().registerTrashUndo({*item}, QStringLiteral("Move to Trash"));
    add(QStringLiteral("A.jpg"), "new");

    const int beeps = context().sound().beepCount();
    browser().undoHistory().undo();
    settleSidecars(); // the files move on the file queue
    EXPECT_EQ(context().sound().beepCount(), beeps);
    EXPECT_EQ(readBytes(a), QByteArray("new"));
    EXPECT_EQ(readBytes(item->trashedPath), QByteArray("old"));
    browser().undoHistory().redo();
    settleSidecars(); // the files move on the file queue
    EXPECT_EQ(readBytes(a), QByteArray("new"));
    EXPECT_EQ(readBytes(item->trashedPath), QByteArray("old"));
}

TEST_F(Undo, MoveUndoPutsFilesBackLeavesTakenNamesAndCountsLosses)
{
    const QString destination = addFolder(QStringLiteral("dest"));
    QList<FilePair> pairs;
    for (const QString name : {"A.jpg", "B.jpg", "C.jpg", "C.xmp", "D.jpg"}) {
        const QString source = dir.file(name);
        const QString target = destination + QLatin1Char('/') + name;
        ASSERT_TRUE(writeBytes(target, name.toUtf8()));
        pairs.append({source, target});
    }
    context().loader().load(dir.path());
    context().transfers().registerTransferUndo(pairs, true);
    add(QStringLiteral("B.jpg"), "a new B"); // took the old name meanwhile
    QFile::remove(pairs[3].destination); // a sidecar that is gone is no loss worth a report
    QFile::remove(pairs[4].destination); // a photo that is gone is

    const int beeps = context().sound().beepCount();
    browser().undoHistory().undo();
    drainBackgroundWork();
    EXPECT_EQ(readBytes(dir.file("A.jpg")), QByteArray("A.jpg"));
    EXPECT_EQ(readBytes(dir.file("B.jpg")), QByteArray("a new B"));
    EXPECT_EQ(readBytes(pairs[1].destination), QByteArray("B.jpg"));
    EXPECT_EQ(readBytes(dir.file("C.jpg")), QByteArray("C.jpg"));
    EXPECT_FALSE(QFileInfo::exists(pairs[0].destination));
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("1 file couldn’t be moved back"));
    expectToastFor(2.6);
    EXPECT_EQ(browser().current(), dir.file("A.jpg")); // reloaded with the first pair's source current

    browser().toasts().setFlagToast(QString()); // The failure read: it stays its time beside a newer toast.
    browser().undoHistory().redo();
    drainBackgroundWork();
    EXPECT_EQ(readBytes(pairs[0].destination), QByteArray("A.jpg"));
    EXPECT_EQ(readBytes(dir.file("B.jpg")), QByteArray("a new B")); // its destination was still taken
    EXPECT_EQ(readBytes(pairs[2].destination), QByteArray("C.jpg"));
    EXPECT_EQ(context().sound().beepCount(), beeps + 2); // D.jpg is nowhere to be moved
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("1 file couldn’t be moved again"));
}

TEST_F(Undo, CopyUndoTrashesTheCopiesAndRedoCopiesAgain)
{
    const QString source = add(QStringLiteral("A.jpg"), "bytes");
    ASSERT_TRUE(FileTags::write(source, {kPick}));
    const QString copy = addFolder(QStringLiteral("dest")) + QStringLiteral("/A.jpg");
    ASSERT_TRUE(writeBytes(copy, "bytes"));
    context().loader().load(dir.path());
    context().transfers().registerTransferUndo({{source, copy}}, false);

    const int beeps = context().sound().beepCount();
    browser().undoHistory().undo();
    drainBackgroundWork();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Copy"));
    browser().undoHistory().redo();
    drainBackgroundWork();
    EXPECT_EQ(readBytes(copy), QByteArray("bytes"));
    EXPECT_EQ(tags(copy), QStringList{kPick});
    EXPECT_EQ(context().sound().beepCount(), beeps);

    QFile::remove(source);
    QFile::remove(copy);
    browser().undoHistory().undo();
    drainBackgroundWork(); // the copy is gone already: nothing to undo, nothing to report
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Copy"));
    browser().undoHistory().redo();
    drainBackgroundWork(); // its source is gone: reported
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("1 file couldn’t be copied again"));
}

TEST_F(Undo, ReloadSelectingKeepsThePhotoOnlyWhenItLivesInTheOpenFolder)
{
    const QString a = add(QStringLiteral("A.jpg"));
    const QString b = add(QStringLiteral("B.jpg"));
    const QString elsewhere = add(QStringLiteral("sub/C.jpg"));
    context().loader().load(dir.path());
    context().navigation().selectOnly(1);
    context().loader().reloadSelecting(elsewhere);
    waitForLoad();
    EXPECT_EQ(browser().current(), b);
    context().loader().reloadSelecting(dir.path() + QStringLiteral("/./A.jpg"));
    waitForLoad();
    EXPECT_EQ(browser().current(), a);
}

TEST_F(Undo, TextFieldsTakeTheCommandFirstWhenTheWindowSaysSo)
{
    const QString a = add(QStringLiteral("A.jpg"));
    context().loader().load(dir.path());
    context().culling().setFlag(Flag::pick);
    settleSidecars();
    ASSERT_EQ(tags(a), QStringList{kPick});
    const auto perform = [this](CommandId id) {
        CommandSet::perform(id, context(), CommandSet::snapshot(browser()), CommandSet::Trigger::key);
        settleSidecars();
    };

    // A field being edited takes the undo: the photo keeps its flag and the step stays.
    shell().textTakesUndo = true;
    perform(CommandId::undo);
    EXPECT_EQ(shell().calls, QStringList{QStringLiteral("forwardUndo")});
    EXPECT_EQ(tags(a), QStringList{kPick});
    EXPECT_EQ(browser().undoHistory().undoSteps().size(), 1);

    // No field takes it: the browser's own history does.
    shell().textTakesUndo = false;
    perform(CommandId::undo);
    EXPECT_EQ(shell().calls.size(), 2);
    EXPECT_EQ(shell().calls.last(), QStringLiteral("forwardUndo"));
    EXPECT_EQ(tags(a), QStringList{});
    EXPECT_EQ(browser().undoHistory().redoSteps().size(), 1);

    // The same for redo, asked as a redo.
    shell().textTakesUndo = true;
    perform(CommandId::redo);
    EXPECT_EQ(shell().calls.last(), QStringLiteral("forwardRedo"));
    EXPECT_EQ(tags(a), QStringList{});
    EXPECT_EQ(browser().undoHistory().redoSteps().size(), 1);
    shell().textTakesUndo = false;
    perform(CommandId::redo);
    EXPECT_EQ(shell().calls,
        (QStringList{QStringLiteral("forwardUndo"),
            QStringLiteral("forwardUndo"),
            QStringLiteral("forwardRedo"),
            QStringLiteral("forwardRedo")}));
    EXPECT_EQ(tags(a), QStringList{kPick});
    EXPECT_TRUE(browser().undoHistory().redoSteps().isEmpty());
}

TEST_F(Undo, ActionsDoNothingOnceTheBrowserIsGone)
{
    const QString a = add(QStringLiteral("A.jpg"));
    auto other = std::make_unique<TestContext>(defaults());
    other->context.loader().load(dir.path());
    other->context.culling().setFlag(Flag::pick);
    settleSidecars();
    const UndoStep step = other->context.browser().undoHistory().undoSteps().last();
    other.reset();
    step.undo();
    EXPECT_EQ(tags(a), QStringList{kPick});
}

TEST_F(Undo, TrashRedoLeavesAFileThatReplacedTheRestoredOneAlone)
{
    const QString a = add(QStringLiteral("A.jpg"), "old");
    context().loader().load(dir.path());
    const auto item = Trash::moveToTrash(a);
    ASSERT_TRUE(item.has_value());
    context().fileActions().registerTrashUndo({*item}, QStringLiteral("Move to Trash"));
    browser().undoHistory().undo();
    settleSidecars();
    ASSERT_EQ(readBytes(a), QByteArray("old"));

    // The user replaces the restored photo with another file of the same name before redoing.
    ASSERT_TRUE(QFile::remove(a));
    add(QStringLiteral("A.jpg"), "replacement");
    browser().undoHistory().redo();
    settleSidecars();
    EXPECT_EQ(readBytes(a), QByteArray("replacement"));
}

TEST_F(Undo, TransferStepsWaitWhileATransferRunsAndCopyOnAWorker)
{
    const QString source = add(QStringLiteral("A.jpg"), "bytes");
    const QString copy = addFolder(QStringLiteral("dest")) + QStringLiteral("/A.jpg");
    context().loader().load(dir.path());
    context().transfers().registerTransferUndo({{source, copy}}, false);
    browser().undoHistory().undo(); // nothing to trash: the copy was never made
    ASSERT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Copy"));
    // The undo is a transfer too: once it has looked for the copy, a redo may make the copy again.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return !browser().isTransferring();
    }));

    browser().setIsTransferring(true); // another copy runs
    const int beeps = context().sound().beepCount();
    browser().undoHistory().redo();
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Copy")) << "the step stays where it was";
    EXPECT_FALSE(QFileInfo::exists(copy));

    browser().setIsTransferring(false);
    browser().undoHistory().redo();
    EXPECT_TRUE(browser().isTransferring()) << "the copy runs on a worker, as a transfer";
    drainBackgroundWork();
    EXPECT_FALSE(browser().isTransferring());
    EXPECT_EQ(readBytes(copy), QByteArray("bytes"));
}

// A place whose callback is lost (its owner went, its queue dropped the work, nobody called it) settles with no
// step: the undo waiting behind it runs, and the history never freezes.
TEST_F(Undo, ALostTicketSettlesWithNoStepAndWhatWaitedRuns)
{
    UndoHistory &history = browser().undoHistory();
    int undone = 0;
    history.registerStep(namedStep(QStringLiteral("Before"), &undone));

    // Dropped on the main thread, unsettled.
    {
        const UndoTicket ticket = history.expect();
        const UndoTicket copy = ticket; // copies share the place
        history.undo();
        EXPECT_TRUE(history.isWaiting());
    }
    EXPECT_EQ(undone, 0) << "settled from the event loop, not in the middle of whoever let it go";
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(history.isWaiting());
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(stepNames(history.redoSteps()), (QStringList{"Before"}));

    // Dropped with the work its queue let go unrun.
    history.redo();
    {
        WorkQueue queue(QStringLiteral("quorl.test"), 1);
        test::QueueGate gate(queue);
        queue.async([ticket = history.expect()] {
            ticket.settle(namedStep(QStringLiteral("Never")));
        });
        history.undo();
        queue.pool()->clear(); // the work goes unrun, as a drained queue drops it
    }
    QTRY_VERIFY_WITH_TIMEOUT(!history.isWaiting(), 5000);
    EXPECT_EQ(undone, 2);

    // Settled once: a second settle of the same place adds nothing.
    const UndoTicket ticket = history.expect();
    ticket.settle(namedStep(QStringLiteral("Once")));
    ticket.settle(namedStep(QStringLiteral("Twice")));
    EXPECT_EQ(stepNames(history.undoSteps()), (QStringList{"Once"}));
}

// A change asked while an undo waits for a step still on its way (Ctrl+Z during a move, then P) runs once that
// undo has run, so that it finds the files where the undo put them and the undo never overwrites it; its own
// step comes before what was asked after it. Without an undo waiting, a change runs at once.
TEST_F(Undo, AChangeAskedWhileAnUndoWaitsComesAfterItInTheOrderOfTheKeys)
{
    UndoHistory &history = browser().undoHistory();
    QStringList log;
    history.registerStep(namedStep(QStringLiteral("Before")));
    const UndoTicket running = history.expect();
    history.afterUndos([&] {
        log.append(QStringLiteral("at once"));
    });
    EXPECT_EQ(log, QStringList{"at once"}) << "a step on its way alone holds no change";

    history.undo();
    UndoTicket changed;
    history.afterUndos([&] {
        log.append(QStringLiteral("change"));
        changed = history.expect();
    });
    history.undo(); // takes back the change's step, not the one before it
    EXPECT_EQ(log, QStringList{"at once"});

    running.settle(namedStep(QStringLiteral("Move")));
    EXPECT_EQ(log, (QStringList{"at once", "change"}));
    EXPECT_EQ(stepNames(history.undoSteps()), QStringList{"Before"}) << "the move was taken back";
    EXPECT_TRUE(history.isWaiting()) << "the second undo waits for the change's step";
    changed.settle(namedStep(QStringLiteral("Pick")));
    EXPECT_FALSE(history.isWaiting());
    EXPECT_EQ(stepNames(history.undoSteps()), QStringList{"Before"});
    EXPECT_EQ(stepNames(history.redoSteps()), QStringList{"Pick"}) << "the change's step was taken back";
}

// A key taken back before its files answered is neither written nor written back: nothing reaches the folder, and an
// undo and redo pressed before the files answer write the key once. Photos with their flags and sidecars of other
// tools, every key on all of them.
TEST_F(Undo, AKeyTakenBackBeforeItsWritesRanIsNeitherWrittenNorWrittenBack)
{
    add(QStringLiteral("A.jpg"));
    add(QStringLiteral("A.xmp"), sidecarWithRating(QStringLiteral("4.0")).toUtf8());
    addTagged(QStringLiteral("B.jpg"), {kRed, kPick});
    addTagged(QStringLiteral("C.jpg"), {kReject});
    add(QStringLiteral("D.jpg"));
    add(QStringLiteral("D.CR2"));
    context().loader().load(dir.path());
    ASSERT_EQ(browser().photos().size(), 4);
    const QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QHash<QString, QByteArray> before;
    QHash<QString, QStringList> tagsBefore;
    for (const QString &name : names) {
        before.insert(name, readBytes(dir.file(name)));
        tagsBefore.insert(name, tags(dir.file(name)));
    }
    const QHash<QString, Flag> flags = browser().flags();
    const QHash<QString, int> ratings = browser().ratings();
    const auto expectAsBefore = [&] {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), names);
        for (const QString &name : names) {
            EXPECT_EQ(readBytes(dir.file(name)), before.value(name)) << name.toStdString();
            EXPECT_EQ(tags(dir.file(name)), tagsBefore.value(name)) << name.toStdString();
        }
        EXPECT_EQ(browser().flags(), flags);
        EXPECT_EQ(browser().ratings(), ratings);
    };
    UndoHistory &history = browser().undoHistory();
    const std::function<void()> keys[] = {
        [this] {
            context().culling().setRating(3);
        },
        [this] {
            context().culling().setFlag(Flag::pick);
        },
        [this] {
            context().culling().setFlag(Flag::none);
        },
    };
    for (const auto &key : keys) {
        context().navigation().selectAll();
        const FolderWrites writes(dir.path());
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            key();
            history.undo();
        }
        settleSidecars();
        EXPECT_EQ(writes.count(), 0) << "the key or its undo was written";
        expectAsBefore();

        // Undo, redo and undo again before the files answer: still nothing.
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            history.redo();
            history.undo();
            history.redo();
            history.undo();
        }
        settleSidecars();
        EXPECT_EQ(writes.count(), 0);
        expectAsBefore();

        // A redo that stands: written, and its undo gives back every byte.
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            history.redo();
            history.undo();
            history.redo();
        }
        settleSidecars();
        EXPECT_GT(writes.count(), 0);
        history.undo();
        settleSidecars();
        expectAsBefore();
        EXPECT_EQ(history.undoSteps().size(), 0);
        if (HasFailure())
            return;
    }
}

// A second key on photos whose first key has not reached their files yet takes its writes over: each photo is
// written once, with the value it ends with, and each undo still gives back what the photos had at its key, on disk
// too. Pressed before the files answer, an undo right after the second key writes the first key's value once, and
// a second undo leaves the folder untouched. More photos than one share of writes, with flags and sidecars of other
// tools and a RAW+JPEG pair; the writes are counted against each key's own, in the same run.
TEST_F(Undo, ASecondKeyBeforeTheFirstKeysWritesRanTakesThemOver)
{
    add(QStringLiteral("A.jpg"));
    add(QStringLiteral("A.xmp"), sidecarWithRating(QStringLiteral("4.0")).toUtf8());
    addTagged(QStringLiteral("B.jpg"), {kRed, kPick});
    addTagged(QStringLiteral("C.jpg"), {kReject});
    add(QStringLiteral("D.jpg"));
    add(QStringLiteral("D.CR2"));
    for (int i = 0; i < 300; ++i)
        add(QStringLiteral("P%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    context().loader().load(dir.path());
    waitForLoad();
    ASSERT_EQ(browser().photos().size(), 304);
    const QStringList photos = browser().allPhotos();
    const QString one = photos.at(150);
    const QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QHash<QString, QByteArray> bytes;
    QHash<QString, QStringList> tagsBefore;
    for (const QString &name : names) {
        bytes.insert(name, readBytes(dir.file(name)));
        tagsBefore.insert(name, tags(dir.file(name)));
    }
    const QHash<QString, Flag> flags = browser().flags();
    const QHash<QString, int> ratings = browser().ratings();
    const auto expectAsBefore = [&] {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), names);
        for (const QString &name : names) {
            EXPECT_EQ(readBytes(dir.file(name)), bytes.value(name)) << name.toStdString();
            EXPECT_EQ(tags(dir.file(name)), tagsBefore.value(name)) << name.toStdString();
        }
        EXPECT_EQ(browser().flags(), flags);
        EXPECT_EQ(browser().ratings(), ratings);
    };
    UndoHistory &history = browser().undoHistory();

    const struct {
        const char *rule;
        std::function<void(const QStringList &)> first;
        std::function<void(const QStringList &)> second;
        // What a photo's files and the window hold: a rating, or a flag.
        std::function<int(const QString &)> onDisk;
        std::function<int(const QString &)> shown;
        int firstValue;
        int secondValue;
    } rows[] = {
        {"5 after 3",
            [this](const QStringList &on) {
                context().culling().setRating(3, on);
            },
            [this](const QStringList &on) {
                context().culling().setRating(5, on);
            },
            [](const QString &photo) {
                return RatingStore::read(RatingStore::sidecarPath(photo)).value_or(-1);
            },
            [this](const QString &photo) {
                return browser().rating(photo);
            },
            3,
            5},
        {"X after P",
            [this](const QStringList &on) {
                context().culling().setFlag(Flag::pick, on);
            },
            [this](const QStringList &on) {
                context().culling().setFlag(Flag::reject, on);
            },
            [this](const QString &photo) {
                return int(FlagTags::onDisk(browser().files(photo)).value_or(Flag::none));
            },
            [this](const QString &photo) {
                return int(browser().flag(photo));
            },
            int(Flag::pick),
            int(Flag::reject)},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const auto expectAll = [&](int value, const char *what) {
            for (const QString &photo : photos) {
                if (row.onDisk(photo) != value || row.shown(photo) != value) {
                    ADD_FAILURE() << photo.toStdString() << " does not hold " << what << " on disk and on screen";
                    return;
                }
            }
        };
        const auto undoAll = [&] {
            while (!history.undoSteps().isEmpty()) {
                history.undo();
                settleSidecars();
            }
        };
        const FolderWrites writes(dir.path());

        // Each key's own writes.
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            row.first(photos);
        }
        settleSidecars();
        const int firstWrites = writes.count();
        ASSERT_GT(firstWrites, 0);
        undoAll();
        expectAsBefore();
        writes.count();
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            row.second(photos);
        }
        settleSidecars();
        const int secondWrites = writes.count();
        undoAll();
        expectAsBefore();
        writes.count();

        // Both keys before the files answer: the second key's writes alone.
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            row.first(photos);
            row.second(photos);
        }
        settleSidecars();
        EXPECT_EQ(writes.count(), secondWrites) << "the first key was written, then overwritten";
        expectAll(row.secondValue, "the second key");
        history.undo();
        settleSidecars();
        expectAll(row.firstValue, "the first key");
        history.undo();
        settleSidecars();
        expectAsBefore();
        history.redo();
        history.redo();
        settleSidecars();
        expectAll(row.secondValue, "the second key, redone");
        undoAll();
        expectAsBefore();
        writes.count();

        // The second key taken back before the files answer: the first key's value, written once (a photo that
        // showed it already is left alone).
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            row.first(photos);
            row.second(photos);
            history.undo();
        }
        settleSidecars();
        EXPECT_LE(writes.count(), firstWrites);
        expectAll(row.firstValue, "the first key");
        undoAll();
        expectAsBefore();
        writes.count();

        // Both taken back before the files answer: nothing reaches the folder.
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            row.first(photos);
            row.second(photos);
            history.undo();
            history.undo();
        }
        settleSidecars();
        EXPECT_EQ(writes.count(), 0);
        expectAsBefore();

        // A second key on one photo of the first: that photo written once, with the second key's value.
        history.setRedoSteps({});
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            row.first(photos);
            row.second({one});
        }
        settleSidecars();
        EXPECT_EQ(writes.count(), firstWrites);
        EXPECT_EQ(row.onDisk(one), row.secondValue);
        history.undo();
        settleSidecars();
        expectAll(row.firstValue, "the first key");
        undoAll();
        expectAsBefore();
        history.setRedoSteps({});
        writes.count();
        if (HasFailure())
            return;
    }
}

// Delete, then Ctrl+Z before the moves ran: the photos that had not gone stay where they are, rather than go to the
// Trash and come back, and show again at once with the undo. A redo sends them all; Delete, Ctrl+Z, Ctrl+Shift+Z
// before the disk answers sends them too. Many photos (a RAW+JPEG pair and a sidecar among them) and one.
TEST_F(Undo, AMoveToTheTrashTakenBackBeforeItRanMovesNothing)
{
    add(QStringLiteral("A.jpg"));
    add(QStringLiteral("A.xmp"), sidecarWithRating(QStringLiteral("4")).toUtf8());
    add(QStringLiteral("D.jpg"));
    add(QStringLiteral("D.CR2"));
    for (int i = 0; i < 40; ++i)
        add(QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    context().loader().load(dir.path());
    waitForLoad();
    const QStringList photos = browser().allPhotos();
    ASSERT_EQ(photos.size(), 42);
    const QStringList names = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QHash<QString, QByteArray> bytes;
    for (const QString &name : names)
        bytes.insert(name, readBytes(dir.file(name)));
    const auto expectAllThere = [&] {
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), names);
        for (const QString &name : names)
            EXPECT_EQ(readBytes(dir.file(name)), bytes.value(name)) << name.toStdString();
        EXPECT_EQ(browser().allPhotos(), photos);
    };
    UndoHistory &history = browser().undoHistory();
    const QString one = photos.at(20);

    const struct {
        const char *rule;
        std::function<void()> trash;
        QStringList gone; // the folder's files once the Trash ran
    } rows[] = {
        {"many photos",
            [this] {
                context().navigation().selectAll();
                context().fileActions().moveToTrash();
            },
            {}},
        {"one photo",
            [this, one] {
                context().navigation().selectOnly(20);
                context().fileActions().moveToTrash();
            },
            QStringList{QFileInfo(one).fileName()}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        QStringList after; // many: all of them go
        if (!row.gone.isEmpty()) {
            after = names;
            for (const QString &name : row.gone)
                after.removeAll(name);
        }
        const FolderWrites writes(dir.path());
        {
            const QueueGate gate(context().lanes().queue(Lane::departures));
            row.trash();
            EXPECT_NE(browser().allPhotos(), photos) << "the photos leave the window at once";
            history.undo();
        }
        settleSidecars();
        waitForLoad();
        EXPECT_EQ(writes.count(), 0) << "the photos went to the Trash and came back";
        expectAllThere();
        EXPECT_EQ(history.redoTitle(), QStringLiteral("Redo Move to Trash"));

        // The redo sends every photo of the step, and its undo brings them back.
        history.redo();
        settleSidecars();
        waitForLoad();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), after);
        history.undo();
        settleSidecars();
        waitForLoad();
        expectAllThere();

        // Undone and redone before the disk answers: the photos go.
        history.setRedoSteps({});
        {
            const QueueGate gate(context().lanes().queue(Lane::departures));
            row.trash();
            history.undo();
            history.redo();
        }
        settleSidecars();
        waitForLoad();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), after);
        EXPECT_EQ(history.undoTitle(), QStringLiteral("Undo Move to Trash"));
        history.undo();
        settleSidecars();
        waitForLoad();
        expectAllThere();
        history.setUndoSteps({});
        history.setRedoSteps({});
        if (HasFailure())
            return;
    }
}

// A second key took the first key's writes over, and the disk drops the second key's writes of some of those
// photos: they end with the first key's value, on disk and on screen, as if the first key had written them before
// the second came; each undo still gives back what the photos had at its key, and the redos write again. Ratings
// over photos with and without sidecars of another tool, and flags over a RAW+JPEG pair.
TEST_F(Undo, ASecondKeyWhoseWritesFailLeavesTheFirstKeysValueItTookOver)
{
    const DroppingFolder folder = droppingFolder();
    ASSERT_EQ(folder.photos.size(), 12);
    const QStringList &photos = folder.photos;
    // The disk drops the second key's writes of the first half.
    const QStringList &dropped = folder.dropped;
    UndoHistory &history = browser().undoHistory();

    const struct {
        const char *rule;
        std::function<void(const QStringList &)> first;
        std::function<void(const QStringList &)> second;
        // The files whose writes of a photo's value the disk drops.
        std::function<QStringList(const QString &)> files;
        std::function<int(const QString &)> onDisk;
        std::function<int(const QString &)> shown;
        int firstValue;
        int secondValue;
    } rows[] = {
        {"5 after 3",
            [this](const QStringList &on) {
                context().culling().setRating(3, on);
            },
            [this](const QStringList &on) {
                context().culling().setRating(5, on);
            },
            [](const QString &photo) {
                return QStringList{RatingStore::sidecarPath(photo)};
            },
            [](const QString &photo) {
                return RatingStore::read(RatingStore::sidecarPath(photo)).value_or(-1);
            },
            [this](const QString &photo) {
                return browser().rating(photo);
            },
            3,
            5},
        {"X after P",
            [this](const QStringList &on) {
                context().culling().setFlag(Flag::pick, on);
            },
            [this](const QStringList &on) {
                context().culling().setFlag(Flag::reject, on);
            },
            [this](const QString &photo) {
                return browser().files(photo);
            },
            [this](const QString &photo) {
                return int(FlagTags::onDisk(browser().files(photo)).value_or(Flag::none));
            },
            [this](const QString &photo) {
                return int(browser().flag(photo));
            },
            int(Flag::pick),
            int(Flag::reject)},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const auto expect = [&](const QStringList &on, int value, const char *what) {
            for (const QString &photo : on) {
                EXPECT_EQ(row.onDisk(photo), value) << photo.toStdString() << " on disk: " << what;
                EXPECT_EQ(row.shown(photo), value) << photo.toStdString() << " on screen: " << what;
            }
        };
        QStringList files;
        for (const QString &photo : dropped)
            files += row.files(photo);
        const QStringList written = photos.mid(dropped.size());
        browser().toasts().setFlagToast(QString()); // the failure of the row before
        {
            const DroppedWrites disk(files);
            {
                const QueueGate gate(context().lanes().queue(Lane::photoFiles));
                row.first(photos);
                // After the first key's work, before the second's.
                context().lanes().queue(Lane::photoFiles).async([] {
                    DroppedWrites::arm();
                });
                row.second(photos);
            }
            settleSidecars();
            EXPECT_EQ(DroppedWrites::dropped(), files.size());
        }
        EXPECT_EQ(browser().toasts().flagToast(),
            row.firstValue == 3 ? QStringLiteral("Couldn’t save rating") : QStringLiteral("Couldn’t save flag"));
        expect(dropped, row.firstValue, "the first key's, whose writes the second took over");
        expect(written, row.secondValue, "the second key's");
        ASSERT_EQ(history.undoSteps().size(), 2);

        history.undo();
        settleSidecars();
        expect(photos, row.firstValue, "the second key undone");
        history.undo();
        settleSidecars();
        expectAsBefore(folder, "both keys undone");

        history.redo();
        settleSidecars();
        expect(photos, row.firstValue, "the first key redone");
        history.redo();
        settleSidecars();
        expect(written, row.secondValue, "the second key redone");
        while (!history.undoSteps().isEmpty()) {
            history.undo();
            settleSidecars();
        }
        EXPECT_EQ(browser().flags(), folder.flags);
        EXPECT_EQ(browser().ratings(), folder.ratings);
        history.setRedoSteps({});
        if (HasFailure())
            return;
    }
}

// A key whose writes the disk dropped for some photos, undone and redone: the redo shows the key's value on every
// photo of the key, so it writes every one whose files do not hold it, those its key could not write included,
// and the quit counts them while they wait. Should the disk refuse them again, they show what their files hold,
// with the failure told. Ratings over photos with and without sidecars of another tool, and flags over a RAW+JPEG
// pair.
TEST_F(Undo, ARedoWritesAgainThePhotosWhoseKeyCouldNotWriteThem)
{
    const DroppingFolder folder = droppingFolder();
    ASSERT_EQ(folder.photos.size(), 12);
    const QStringList &photos = folder.photos;
    // The disk drops the key's writes of the first half.
    const QStringList &dropped = folder.dropped;
    const QStringList written = photos.mid(dropped.size());
    UndoHistory &history = browser().undoHistory();

    const struct {
        const char *rule;
        std::function<void()> key;
        Writes::Kind kind;
        QString failure;
        // The files whose writes of a photo's value the disk drops.
        std::function<QStringList(const QString &)> files;
        std::function<int(const QString &)> onDisk;
        std::function<int(const QString &)> shown;
        int value;
    } rows[] = {
        {"3",
            [&] {
                context().culling().setRating(3, photos);
            },
            Writes::Kind::ratings,
            QStringLiteral("Couldn’t save rating"),
            [](const QString &photo) {
                return QStringList{RatingStore::sidecarPath(photo)};
            },
            [](const QString &photo) {
                return RatingStore::read(RatingStore::sidecarPath(photo)).value_or(0);
            },
            [this](const QString &photo) {
                return browser().rating(photo);
            },
            3},
        {"P",
            [&] {
                context().culling().setFlag(Flag::pick, photos);
            },
            Writes::Kind::flags,
            QStringLiteral("Couldn’t save flag"),
            [this](const QString &photo) {
                return browser().files(photo);
            },
            [this](const QString &photo) {
                return int(FlagTags::onDisk(browser().files(photo)).value_or(Flag::none));
            },
            [this](const QString &photo) {
                return int(browser().flag(photo));
            },
            int(Flag::pick)},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Every photo shows what its files hold; values, where given, are what they hold.
        const auto expect = [&](const QStringList &on, std::optional<int> value, const char *what) {
            for (const QString &photo : on) {
                EXPECT_EQ(row.shown(photo), row.onDisk(photo)) << photo.toStdString() << ": " << what;
                if (value) {
                    EXPECT_EQ(row.onDisk(photo), *value) << photo.toStdString() << " on disk: " << what;
                }
            }
        };
        QStringList files;
        for (const QString &photo : dropped)
            files += row.files(photo);
        browser().toasts().setFlagToast(QString()); // the failure of the row before
        {
            const DroppedWrites disk(files);
            DroppedWrites::arm();
            row.key();
            settleSidecars();
            EXPECT_EQ(DroppedWrites::dropped(), files.size());
        }
        EXPECT_EQ(browser().toasts().flagToast(), row.failure);
        expect(photos, std::nullopt, "the key");
        expect(written, row.value, "the key");
        ASSERT_EQ(history.undoSteps().size(), 1);
        history.undo();
        settleSidecars();
        expectAsBefore(folder, "the key undone");

        // Refused again: each shows what its files hold, and the failure is told again.
        browser().toasts().setFlagToast(QString());
        {
            const DroppedWrites disk(files);
            DroppedWrites::arm();
            history.redo();
            settleSidecars();
            EXPECT_EQ(DroppedWrites::dropped(), files.size()) << "the redo tried them again";
        }
        EXPECT_EQ(browser().toasts().flagToast(), row.failure);
        expect(photos, std::nullopt, "redone onto a disk that refused them again");
        expect(written, row.value, "redone onto a disk that refused them again");
        history.undo();
        settleSidecars();
        expectAsBefore(folder, "undone again");

        // Written this time, and counted while they wait.
        browser().toasts().setFlagToast(QString());
        {
            const QueueGate gate(context().lanes().queue(Lane::photoFiles));
            history.redo();
            QSet<QString> owed;
            qsizetype counted = 0;
            for (const Writes &writes : Dispatch::owedWrites()) {
                if (writes.kind != row.kind)
                    continue;
                for (const QString &photo : writes.photos())
                    owed.insert(photo);
                counted += writes.left();
            }
            EXPECT_EQ(owed, QSet<QString>(photos.cbegin(), photos.cend()));
            EXPECT_EQ(counted, photos.size());
        }
        settleSidecars();
        EXPECT_NE(browser().toasts().flagToast(), row.failure);
        expect(photos, row.value, "redone");
        history.undo();
        settleSidecars();
        expectAsBefore(folder, "the redo undone");
        history.setRedoSteps({});
        if (HasFailure())
            return;
    }
}

// A key that changes no photo's value (3 on photos rated 3, P on picks) leaves no step behind, so that one Ctrl+Z
// takes back the step before it; one that changes some photos is named by them, and its undo leaves the others.
TEST_F(Undo, AKeyThatChangesNothingLeavesNoStep)
{
    const QString a = add(QStringLiteral("A.jpg"));
    const QString b = add(QStringLiteral("B.jpg"));
    const QString c = add(QStringLiteral("C.jpg"));
    context().loader().load(dir.path());
    UndoHistory &history = browser().undoHistory();
    context().culling().setRating(3, QStringList{a, b});
    settleSidecars();
    ASSERT_EQ(stepNames(history.undoSteps()), QStringList{"Rating · 2 Photos"});

    context().culling().setRating(3, QStringList{a, b});
    settleSidecars();
    EXPECT_EQ(stepNames(history.undoSteps()), QStringList{"Rating · 2 Photos"}) << "the rating changed nothing";

    context().culling().setRating(3, QStringList{a, b, c});
    settleSidecars();
    EXPECT_EQ(stepNames(history.undoSteps()), (QStringList{"Rating · 2 Photos", "Rating"}));
    history.undo();
    settleSidecars();
    EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(a)), 3);
    EXPECT_EQ(browser().rating(a), 3);
    EXPECT_FALSE(FileOps::entryExists(RatingStore::sidecarPath(c)));
    EXPECT_EQ(browser().rating(c), 0);
    history.undo();
    settleSidecars();
    EXPECT_TRUE(browser().ratings().isEmpty());
    EXPECT_FALSE(FileOps::entryExists(RatingStore::sidecarPath(a)));

    context().culling().setFlag(Flag::pick, QStringList{a, b, c});
    settleSidecars();
    context().culling().setFlag(Flag::pick, QStringList{a, b, c});
    settleSidecars();
    context().culling().setFlag(Flag::pick, b);
    settleSidecars();
    EXPECT_EQ(stepNames(history.undoSteps()), QStringList{"Pick · 3 Photos"});
    history.undo();
    settleSidecars();
    EXPECT_TRUE(browser().flags().isEmpty());
    EXPECT_EQ(tags(b), QStringList());
}

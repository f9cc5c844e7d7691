// A flag or rating key on a whole folder, interrupted while the window still shows it a share per turn: its
// undo puts back exactly what each photo had when the key was pressed, on screen and on disk, and its redo
// what the key made, whatever came in between.
#include "BrowserFixture.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderOpener.h"
#include "browsing/Navigation.h"
#include "files/FolderActions.h"
#include "files/PhotoFileActions.h"
#include "metadata/RatingStore.h"
#include "platform/FileOps.h"
#include "send/Transfers.h"

#include <functional>
#include <iterator>
#include <optional>

#include <sys/xattr.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// What a photo's files hold: the raw tag attribute and the sidecar's bytes (none: absent).
struct OnDisk {
    std::optional<QByteArray> tags;
    std::optional<QByteArray> sidecar;

    bool operator==(const OnDisk &) const = default;
};

std::optional<QByteArray> rawTags(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const ssize_t size = ::lgetxattr(file.constData(), "user.xdg.tags", nullptr, 0);
    if (size < 0)
        return std::nullopt;
    QByteArray value(size, '\0');
    if (::lgetxattr(file.constData(), "user.xdg.tags", value.data(), size_t(size)) != size)
        return QByteArray("unreadable");
    return value;
}

OnDisk onDisk(const QString &photo)
{
    const QString sidecar = RatingStore::sidecarPath(photo);
    return {
        rawTags(photo), FileOps::entryExists(sidecar) ? std::optional<QByteArray>(readBytes(sidecar)) : std::nullopt};
}

enum class Key { pick, rate3 };

class InterruptedChange : public BrowserFixture
{
protected:
    static constexpr int kPhotos = 4500; // more than the first share around the current photo
    static constexpr int kCurrent = 4000;
    static constexpr int kLater = 2700; // shown in a later turn

    // A folder of photos with mixed old values: rejects, picks, photos with a tag of another program, rated
    // ones with sidecars in the texts other tools write, and photos with nothing at all.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        folder = addFolder(QStringLiteral("shoot"));
        other = addFolder(QStringLiteral("other"));
        add(QStringLiteral("other/elsewhere.jpg"));
        const QStringList ratings{QStringLiteral("2"), QStringLiteral("4.0"), QStringLiteral("1")};
        for (int i = 0; i < kPhotos; ++i) {
            const QString name = QStringLiteral("shoot/P%1.jpg").arg(i, 5, 10, QLatin1Char('0'));
            QStringList tags;
            if (i % 7 == 0)
                tags.append(QStringLiteral("Red"));
            if (i % 4 == 0)
                tags.append(QStringLiteral("Reject"));
            else if (i % 4 == 1)
                tags.append(QStringLiteral("Pick"));
            if (tags.isEmpty())
                add(name);
            else
                addTagged(name, tags);
            if (i % 3 == 0)
                add(QStringLiteral("shoot/P%1.xmp").arg(i, 5, 10, QLatin1Char('0')),
                    sidecarWithRating(ratings.at((i / 3) % 3)).toUtf8());
        }
        openFolder();
        photos = browser().allPhotos();
        ASSERT_EQ(photos.size(), kPhotos);
        for (const QString &photo : std::as_const(photos))
            before.append(onDisk(photo));
        shownFlags = browser().flags();
        shownRatings = browser().ratings();
        ASSERT_EQ(browser().flag(photos[kLater]), Flag::reject);
        ASSERT_EQ(browser().rating(photos[kLater]), 2);
    }

    void openFolder()
    {
        context().loader().load(folder);
        waitForLoad();
    }

    // Ctrl+A from the photo at kCurrent, then the key; the photo at kLater does not show it yet.
    void pressOnAll(Key key)
    {
        context().navigation().selectOnly(kCurrent);
        context().navigation().selectAll();
        if (key == Key::pick) {
            context().culling().setFlag(Flag::pick);
            ASSERT_EQ(browser().flag(photos[kCurrent]), Flag::pick);
            ASSERT_EQ(browser().flag(photos[kLater]), Flag::reject) << "still being shown";
        } else {
            context().culling().setRating(3);
            ASSERT_EQ(browser().rating(photos[kCurrent]), 3);
            ASSERT_EQ(browser().rating(photos[kLater]), 2) << "still being shown";
        }
    }

    // The photo's files as the keys left them: the flag's tag after the tags of other programs, or the
    // rating in the sidecar and the tags untouched.
    void expectMade(Key key, const QByteArray &tag, int rating, qsizetype i)
    {
        const QString &photo = photos.at(i);
        if (key == Key::pick) {
            const QByteArray expected = i % 7 == 0 ? "Red," + tag : tag;
            EXPECT_EQ(rawTags(photo), std::optional<QByteArray>(expected)) << photo.toStdString();
        } else {
            EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(photo)), rating) << photo.toStdString();
            EXPECT_EQ(rawTags(photo), before.at(i).tags) << photo.toStdString();
        }
    }

    // Every photo's files as they were before the key, byte for byte, and the folder shows what they hold.
    void expectAsBefore()
    {
        for (qsizetype i = 0; i < photos.size(); ++i) {
            if (onDisk(photos.at(i)) != before.at(i)) {
                ADD_FAILURE() << photos.at(i).toStdString() << " differs from before the key";
                return;
            }
        }
        if (browser().folder() != folder)
            openFolder();
        EXPECT_EQ(browser().flags(), shownFlags);
        EXPECT_EQ(browser().ratings(), shownRatings);
    }

    void undoAll()
    {
        while (!browser().undoHistory().undoSteps().isEmpty()) {
            browser().undoHistory().undo();
            settleCopies();
        }
    }

    void redoAll()
    {
        while (!browser().undoHistory().redoSteps().isEmpty()) {
            browser().undoHistory().redo();
            settleCopies();
        }
    }

    // A move's undo or redo refuses to start while another transfer runs: the next key waits for it as the user
    // waits for the window to say the photo is back.
    void settleCopies()
    {
        settleSidecars();
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return !browser().isTransferring();
        }));
        settleSidecars();
        waitForLoad();
    }

    QString folder;
    QString other;
    QStringList photos;
    QList<OnDisk> before;
    QHash<QString, Flag> shownFlags;
    QHash<QString, int> shownRatings;
};

} // namespace

// Each row writes every photo of the folder four times: the rows are dealt over a few processes that run side
// by side, every kParts-th row to one (see QUORL_TESTS_ALONE).
constexpr int kParts = 8;

class InterruptedChangeRows : public InterruptedChange, public ::testing::WithParamInterface<int>
{
};

TEST_P(InterruptedChangeRows, TheUndoGivesBackWhatEachPhotoHadAtTheKeyAndTheRedoWhatTheKeyMade)
{
    const QString moved = QStringLiteral("P00010.jpg");

    const struct {
        const char *rule;
        Key key;
        std::function<void()> interrupt;
        bool undoneByIt; // the interruption took the key back itself
        QByteArray tag = "Pick"; // what the keys made, or a rating of 3
    } rows[] = {
        {"the quit's wait for the disk comes at once", Key::pick, [] {}, false},
        // Read at once: the listing lands before the rest of the change is shown, as a small folder's does
        // while a large one's change is shown over many turns.
        {"the enclosing folder opens",
            Key::pick,
            [this] {
                context().loader().load(browser().parentFolder());
            },
            false},
        {"the enclosing folder opens as Alt+Up does",
            Key::pick,
            [this] {
                context().loader().open(browser().parentFolder());
            },
            false},
        {"another folder is chosen to open",
            Key::pick,
            [this] {
                shell().folderOrPhoto = [this](const QString &) {
                    return other;
                };
                context().opener().chooseFolder();
            },
            false},
        {"a sidebar click opens another folder",
            Key::pick,
            [this] {
                context().opener().goTo(other);
            },
            false},
        {"the filter changes",
            Key::pick,
            [this] {
                browser().setFilter(FlagFilter::unflagged);
            },
            false},
        {"the sort changes",
            Key::pick,
            [this] {
                browser().setSortReversed(true);
            },
            false},
        {"another bulk key",
            Key::pick,
            [this] {
                context().culling().setFlag(Flag::reject);
            },
            false,
            "Reject"},
        {"undo is pressed",
            Key::pick,
            [this] {
                browser().undoHistory().undo();
            },
            true},
        {"undo and redo are pressed",
            Key::pick,
            [this] {
                browser().undoHistory().undo();
                browser().undoHistory().redo();
            },
            false},
        {"a photo goes to the Trash",
            Key::pick,
            [this, moved] {
                context().fileActions().moveToTrash(dir.file(QStringLiteral("shoot/") + moved));
            },
            false},
        {"a photo is renamed",
            Key::pick,
            [this, moved] {
                shell().name = [](const NameRequest &) {
                    return QStringLiteral("renamed");
                };
                context().folderActions().renamePhoto(dir.file(QStringLiteral("shoot/") + moved));
            },
            false},
        {"a photo is moved to another folder",
            Key::pick,
            [this, moved] {
                context().transfers().transfer(
                    {dir.file(QStringLiteral("shoot/") + moved)}, true, QStringLiteral("photo"), other);
            },
            false},
        {"a rating: the enclosing folder opens",
            Key::rate3,
            [this] {
                context().loader().load(browser().parentFolder());
            },
            false},
        {"a rating: undo is pressed",
            Key::rate3,
            [this] {
                browser().undoHistory().undo();
            },
            true},
    };

    bool first = true;
    for (size_t i = size_t(GetParam()); i < std::size(rows); i += kParts) {
        const auto &row = rows[i];
        SCOPED_TRACE(row.rule);
        if (!first) {
            browser().setSortReversed(false);
            openFolder();
        }
        first = false;
        ASSERT_NO_FATAL_FAILURE(pressOnAll(row.key));
        row.interrupt();
        settleCopies(); // what the quit waits for, and a move the row asked for
        if (row.undoneByIt)
            expectAsBefore();
        else
            expectMade(row.key, row.tag, 3, kLater);

        undoAll();
        expectAsBefore();
        redoAll();
        for (qsizetype i = 0; i < photos.size(); ++i) {
            if (FileOps::entryExists(photos.at(i)))
                expectMade(row.key, row.tag, 3, i);
        }
        undoAll();
        expectAsBefore();
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Part, InterruptedChangeRows, ::testing::Range(0, kParts));

// A second key's undo gives back what the first key made, and a command over the whole table acts on every photo
// the keys asked for, without showing what is still being shown.
TEST_F(InterruptedChange, WhatIsAskedReachesEveryoneWhateverIsStillBeingShown)
{
    pressOnAll(Key::pick);
    context().culling().setFlag(Flag::reject);
    settleSidecars();
    browser().undoHistory().undo();
    settleSidecars();
    for (qsizetype i = 0; i < photos.size(); ++i)
        expectMade(Key::pick, "Pick", 0, i);
    EXPECT_EQ(browser().count(Flag::pick), kPhotos);

    // Move Rejects to Trash… pressed while a reject of every photo is still being shown takes them all.
    context().navigation().selectOnly(kCurrent);
    context().navigation().selectAll();
    context().culling().setFlag(Flag::reject);
    ASSERT_EQ(browser().flag(photos[kLater]), Flag::pick) << "still being shown";
    qsizetype asked = 0;
    shell().confirmation = [&asked](const Confirmation &) {
        ++asked;
        return true;
    };
    context().fileActions().trashRejects();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(browser().allPhotos().isEmpty());
    EXPECT_TRUE(browser().flags().isEmpty()) << "the photos that left took their flags along";
    EXPECT_TRUE(browser().tables().isShowing()) << "the command read what is asked, and showed nothing";
    settleSidecars();
    waitForLoad();
    EXPECT_TRUE(browser().allPhotos().isEmpty());
    EXPECT_TRUE(browser().flags().isEmpty()) << "the rest of the reject gave none of them a flag again";
}

// Sorted by rating, every photo rated 5 while the rating is still being shown, and the current photo sent to the
// Trash meanwhile: once the rating is shown the folder is in its sort order, and so is it when the filter is
// applied again (the window the Trash took its lists from never shows an order older than the rating).
TEST_F(InterruptedChange, APhotoTrashedWhileARatingIsShownLeavesTheFolderInItsSortOrder)
{
    browser().setSortOrder(PhotoSort::rating);
    ASSERT_NE(browser().allPhotos(), photos) << "the rated photos first";
    context().navigation().selectOnly(kCurrent);
    context().navigation().selectAll();
    context().culling().setRating(5);
    ASSERT_TRUE(browser().tables().isShowing());
    const QString trashed = browser().current();
    context().fileActions().moveToTrash(trashed);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return !browser().tables().isShowing();
    }));
    QStringList left = photos;
    left.removeOne(trashed);
    // All rated 5: in the order of their names.
    const auto firstNames = [this](const QStringList &list) {
        return names(list.mid(0, 3)).join(QLatin1Char(' ')).toStdString();
    };
    EXPECT_TRUE(browser().allPhotos() == left) << firstNames(browser().allPhotos());
    browser().setFilter(FlagFilter::all);
    EXPECT_TRUE(browser().photos() == left) << firstNames(browser().photos());
    EXPECT_EQ(browser().countWithMinimumRating(5), kPhotos - 1);
    EXPECT_FALSE(browser().ratings().contains(trashed));
    settleSidecars();
    waitForLoad();
    EXPECT_TRUE(browser().photos() == left) << firstNames(browser().photos());
}

// A second key while the first is still being shown: the second shows at once around the current photo, the
// rest of both goes on a share per turn (nothing is shown whole in one turn), each photo ends with what the
// last key gave it, the counts follow every share, and each undo gives back what the photos had at its key.
TEST_F(InterruptedChange, ASecondKeyShowsAtOnceAndBothGoOnAShareAPerTurnInTheOrderOfTheKeys)
{
    const struct {
        const char *rule;
        Key first;
        std::function<void()> second;
        QByteArray tag; // what the second key makes: a reject's tag, or a rating of 5
    } rows[] = {
        {"X while P is shown",
            Key::pick,
            [this] {
                context().culling().setFlag(Flag::reject);
            },
            "Reject"},
        {"5 while 3 is shown",
            Key::rate3,
            [this] {
                context().culling().setRating(5);
            },
            {}},
    };

    // What the window shows for the photo: its flag, or its rating.
    const auto shownNow = [this](Key key, qsizetype i) {
        return key == Key::pick ? int(browser().flag(photos.at(i))) : browser().rating(photos.at(i));
    };
    // The counts every reader takes, against the photos counted one by one as the window shows them.
    const auto expectCountsAsShown = [this] {
        int picks = 0;
        int rejects = 0;
        int reviewed = 0;
        int atLeast[6] = {};
        for (const QString &photo : std::as_const(photos)) {
            const Flag flag = browser().flag(photo);
            const int rating = browser().rating(photo);
            picks += flag == Flag::pick ? 1 : 0;
            rejects += flag == Flag::reject ? 1 : 0;
            reviewed += flag != Flag::none || rating > 0 ? 1 : 0;
            for (int m = 1; m <= rating; ++m)
                ++atLeast[m];
        }
        EXPECT_EQ(browser().count(Flag::pick), picks);
        EXPECT_EQ(browser().count(Flag::reject), rejects);
        EXPECT_EQ(browser().reviewedCount(), reviewed);
        for (int m = 1; m <= 5; ++m)
            EXPECT_EQ(browser().countWithMinimumRating(m), atLeast[m]) << m;
    };

    bool first = true;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        if (!first)
            openFolder();
        first = false;
        const bool flags = row.first == Key::pick;
        const int was = shownNow(row.first, kLater);
        ASSERT_NO_FATAL_FAILURE(pressOnAll(row.first));
        expectCountsAsShown();
        row.second();
        const int made = flags ? int(Flag::reject) : 5;
        EXPECT_EQ(shownNow(row.first, kCurrent), made) << "the second key shows at once";
        EXPECT_EQ(shownNow(row.first, kLater), was) << "neither key is shown whole in one turn";
        for (int turns = 0; browser().tables().isShowing() && turns < 1000; ++turns) {
            QCoreApplication::processEvents();
            expectCountsAsShown();
        }
        ASSERT_FALSE(browser().tables().isShowing());
        for (qsizetype i = 0; i < photos.size(); ++i) {
            if (shownNow(row.first, i) != made) {
                ADD_FAILURE() << photos.at(i).toStdString() << " does not show the second key";
                break;
            }
        }
        settleSidecars();
        for (qsizetype i = 0; i < photos.size(); ++i)
            expectMade(row.first, row.tag, 5, i);

        // The second key's undo gives back what the first key made, also where the first was not shown yet.
        browser().undoHistory().undo();
        settleSidecars();
        EXPECT_EQ(shownNow(row.first, kLater), flags ? int(Flag::pick) : 3);
        for (qsizetype i = 0; i < photos.size(); ++i)
            expectMade(row.first, "Pick", 3, i);
        expectCountsAsShown();
        browser().undoHistory().undo();
        settleSidecars();
        expectAsBefore();
        browser().undoHistory().setRedoSteps({});
        if (HasFailure())
            return;
    }
}

// A key on one photo the bulk change has not reached yet: the photo shows that key at once and keeps it when
// the bulk change gets there; a third key's undo gives back what that key gave it, and its own undo what the
// bulk change gave it.
TEST_F(InterruptedChange, AKeyOnAPhotoTheChangeHasNotReachedKeepsWhatThatKeyGaveIt)
{
    ASSERT_NO_FATAL_FAILURE(pressOnAll(Key::pick));
    const QString &later = photos.at(kLater);
    context().culling().setFlag(Flag::reject, later);
    EXPECT_EQ(browser().flag(later), Flag::reject) << "shown at once";
    context().culling().setFlag(Flag::none); // U on all, while P is still being shown
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return !browser().tables().isShowing();
    }));
    EXPECT_EQ(browser().count(Flag::pick) + browser().count(Flag::reject), 0);
    settleSidecars();

    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_EQ(browser().flag(later), Flag::reject);
    EXPECT_EQ(browser().count(Flag::pick), kPhotos - 1);
    EXPECT_EQ(rawTags(later), std::optional<QByteArray>("Reject"));

    browser().undoHistory().undo();
    settleSidecars();
    EXPECT_EQ(browser().flag(later), Flag::pick);
    EXPECT_EQ(rawTags(later), std::optional<QByteArray>("Pick"));
}

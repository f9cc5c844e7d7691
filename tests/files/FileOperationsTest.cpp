/*
 * Tests for renaming photos and folders, making folders and moving folders to the Trash, driven
 * through FolderActions and the file actions on a BrowserFixture. SetUp swaps the shell's name and
 * confirmation prompts for stubs that record each request and return the test's chosen answer. The
 * work runs on queue lanes, so each action is followed by settleSidecars, and by waitForLoad when
 * the browser reads a folder again, before the disk and the browser state are checked. A QueueGate
 * holds a lane to show that a step has not yet happened on the calling thread. Undo and redo go
 * through the browser's UndoHistory.
 */
#include "browser/BrowserFixture.h"
#include "browserstate/Toasts.h"
#include "browserstate/UndoHistory.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "commands/CommandTable.h"
#include "commands/KeyHints.h"
#include "files/FolderActions.h"
#include "files/PhotoFileActions.h"
#include "files/Wallpaper.h"
#include "metadata/RatingStore.h"
#include "platform/FileOps.h"
#include "platform/Lanes.h"
#include "platform/Sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace quorl;
using quorl::test::readBytes;

namespace
{

// The key the questions name for an undo: the command table's, which the commands hand the folder actions.
QString undoKey()
{
    // keyText gives the key's shown text; the questions below expect it to read Ctrl+Z.
    return keyText(CommandSet::hintKey(CommandId::undo));
}

// Hidden entries are listed and "." and ".." are left out, so sidecars and dotfiles show in
// comparisons. Sorting by name keeps the expected lists in a fixed order.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Renaming, new folders and folders moved to the Trash, with the prompt answered by the test.
class FileOperations : public test::BrowserFixture
{
protected:
    // No prompt window is shown: each name request and confirmation is appended to a list, and the
    // stub returns whatever answer and confirmed hold at that moment.
    void SetUp() override
    {
        shell().name = [this](const NameRequest &request) {
            asked.append(request);
            return answer;
        };
        shell().confirmation = [this](const Confirmation &confirmation) {
            confirmations.append(confirmation);
            return confirmed;
        };
    }

    // The name the stub hands back; std::nullopt acts as a cancelled prompt.
    std::optional<QString> answer;
    // Defaults to agreeing, so tests that do not care about the question go ahead.
    bool confirmed = true;
    // Every name request in the order it was made; tests read first() or last().
    QList<NameRequest> asked;
    QList<Confirmation> confirmations;
};

// Table-driven: each row types one answer into askName and checks the result and whether it
// beeped.
TEST_F(FileOperations, NamePromptTrimsAndRefusesWhatCannotBeAName)
{
    // A row holds the rule name for the trace, the typed answer, whether an unchanged name is
    // allowed, the expected result and whether a refusal beeps.
    const struct {
        const char *rule;
        std::optional<QString> typed;
        bool allowUnchanged;
        std::optional<QString> expected;
        bool beeps;
    } rows[] = {
        {"spaces around are dropped", QStringLiteral("  Trip \n"), false, QStringLiteral("Trip"), false},
        {"cancelled", std::nullopt, false, std::nullopt, false},
        {"only spaces is ignored silently", QStringLiteral("   "), false, std::nullopt, false},
        {"unchanged refused where asked", QStringLiteral("Old"), false, std::nullopt, false},
        {"unchanged accepted where allowed", QStringLiteral("Old"), true, QStringLiteral("Old"), false},
        {"case change is a change", QStringLiteral("old"), false, QStringLiteral("old"), false},
        {"slash refused", QStringLiteral("a/b"), false, std::nullopt, true},
        {"colon refused", QStringLiteral("a:b"), false, std::nullopt, true},
        {"leading dot refused", QStringLiteral(".hidden"), false, std::nullopt, true},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        answer = row.typed;
        browser().toasts().show(QString(), 1);
        // The beep count is taken per row, so the difference counts only this row's beep.
        const int beeps = context().sound().beepCount();
        // The current name is "Old", so "Old" is unchanged and "old" differs only by case. The
        // case change is accepted, so the comparison tells letter case apart.
        EXPECT_EQ(context().folderActions().askName(
                      QStringLiteral("T"), QStringLiteral("Old"), QString(), QStringLiteral("OK"), row.allowUnchanged),
            row.expected);
        EXPECT_EQ(context().sound().beepCount() - beeps, row.beeps ? 1 : 0);
        // Only refused characters give a message. A blank answer or an unchanged name gives back
        // nothing with no beep.
        if (row.beeps) {
            EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Names can’t contain / or : or start with a dot"));
        }
    }
}

TEST_F(FileOperations, RenamingAPhotoTakesItsPartnerAndSidecarAndUndoes)
{
    add(QStringLiteral("IMG_1.JPG"), "jpeg");
    add(QStringLiteral("IMG_1.CR3"), "raw");
    add(QStringLiteral("IMG_1.xmp"), "sidecar");
    add(QStringLiteral("IMG_2.JPG"));
    // Loading the folder with IMG_1.JPG as the current photo makes renamePhoto() without an
    // argument act on it.
    context().loader().load(dir.path(), dir.file(QStringLiteral("IMG_1.JPG")));
    // The JPG and CR3 must be seen as a pair, or the rename would not take the partner.
    ASSERT_TRUE(browser().isPair(dir.file(QStringLiteral("IMG_1.JPG"))));

    answer = QStringLiteral("Beach");
    context().folderActions().renamePhoto();
    settleSidecars(); // on the file queue
    waitForLoad();
    // One prompt covers the whole set of files, not one per file.
    ASSERT_EQ(asked.size(), 1);
    // The prompt offers the base name without its extension.
    EXPECT_EQ(asked.first().current, QStringLiteral("IMG_1"));
    EXPECT_EQ(asked.first().info,
        QStringLiteral(
            "Enter a new name; the extension stays. Its RAW + JPEG partner and .xmp sidecar are renamed too."));
    // Each file keeps its own extension. IMG_2.JPG, which has no partner, is untouched.
    EXPECT_EQ(entries(dir.path()),
        QStringList({QStringLiteral("Beach.CR3"),
            QStringLiteral("Beach.JPG"),
            QStringLiteral("Beach.xmp"),
            QStringLiteral("IMG_2.JPG")}));
    // The sidecar's bytes come through the rename unchanged.
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("Beach.xmp"))), QByteArray("sidecar"));
    // The selection follows the photo to its new name.
    EXPECT_EQ(currentName(), QStringLiteral("Beach.JPG"));

    browser().undoHistory().undo();

    settleSidecars(); // on the file queue
    waitForLoad();
    EXPECT_EQ(entries(dir.path()),
        QStringList({QStringLiteral("IMG_1.CR3"),
            QStringLiteral("IMG_1.JPG"),
            QStringLiteral("IMG_1.xmp"),
            QStringLiteral("IMG_2.JPG")}));
    EXPECT_EQ(currentName(), QStringLiteral("IMG_1.JPG"));
    // The flag toast names the step that was undone.
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Rename"));
    browser().undoHistory().redo();
    settleSidecars(); // on the file queue
    waitForLoad();
    // After redo the JPEG under the new name still holds its first bytes.
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("Beach.JPG"))), QByteArray("jpeg"));
    EXPECT_EQ(currentName(), QStringLiteral("Beach.JPG"));
}

// A photo whose name is not valid text (Latin-1 bytes from another system) takes a name that is, with its
// partner and sidecar; the undo gives each file its old name back byte for byte. Two files whose names read
// alike cannot be told apart: that is refused in plain words, and nothing moves.
TEST_F(FileOperations, APhotoWhoseNameIsNotTextTakesAValidNameAndItsUndoGivesTheBytesBack)
{
    // The name is written as raw bytes. The path given back is Qt's decoding of them, and the lone
    // 0xE9 byte is not valid UTF-8, so it shows as a replacement character.
    const QString photo = test::writeUndecodedFile(dir.path(), "caf\xe9.JPG", "jpeg");
    ASSERT_FALSE(test::writeUndecodedFile(dir.path(), "caf\xe9.CR3", "raw").isEmpty());
    ASSERT_FALSE(test::writeUndecodedFile(dir.path(), "caf\xe9.xmp", "sidecar").isEmpty());
    ASSERT_TRUE(photo.contains(QChar::ReplacementCharacter));
    // The raw byte names are kept so the undo can be checked byte for byte, which the decoded
    // QString paths cannot show.
    const QList<QByteArray> before = test::rawNames(dir.path());
    context().loader().load(dir.path(), photo);
    ASSERT_EQ(browser().current(), photo);
    ASSERT_TRUE(browser().isPair(photo));

    answer = QStringLiteral("Cafe");
    const int beeps = context().sound().beepCount();
    context().folderActions().renamePhoto();
    settleSidecars(); // on the file queue
    waitForLoad();
    EXPECT_EQ(test::rawNames(dir.path()), (QList<QByteArray>{"Cafe.CR3", "Cafe.JPG", "Cafe.xmp"}));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("Cafe.xmp"))), QByteArray("sidecar"));
    EXPECT_EQ(currentName(), QStringLiteral("Cafe.JPG"));
    // The rename away from an undecodable name succeeds without a beep.
    EXPECT_EQ(context().sound().beepCount(), beeps);

    browser().undoHistory().undo();
    settleSidecars();
    waitForLoad();
    EXPECT_EQ(test::rawNames(dir.path()), before);
    // The old name cannot be spelt as a QString, so the file is opened through its raw bytes with
    // std::ifstream.
    std::ifstream back((QFile::encodeName(dir.path()) + "/caf\xe9.JPG").constData());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), "jpeg");
    browser().undoHistory().redo();
    settleSidecars();
    waitForLoad();
    EXPECT_EQ(test::rawNames(dir.path()), (QList<QByteArray>{"Cafe.CR3", "Cafe.JPG", "Cafe.xmp"}));

    // Two Latin-1 names that decode alike.
    const QString one = test::writeUndecodedFile(dir.path(), "plage\xe9.jpg", "one");
    ASSERT_FALSE(test::writeUndecodedFile(dir.path(), "plage\xe8.jpg", "two").isEmpty());
    const QList<QByteArray> alike = test::rawNames(dir.path());
    answer = QStringLiteral("Beach");
    // The rename is refused because the path cannot tell the two files apart.
    context().folderActions().renamePhoto(one);
    settleSidecars();
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Couldn’t rename: the name isn’t valid text"));
    // The one new beep since the count was taken is this refusal's; the successful rename above
    // added none.
    EXPECT_EQ(context().sound().beepCount(), beeps + 1);
    EXPECT_EQ(test::rawNames(dir.path()), alike);
}

TEST_F(FileOperations, ARenameNeverReplacesAnotherFile)
{
    add(QStringLiteral("IMG_1.JPG"), "mine");
    add(QStringLiteral("IMG_1.xmp"), "sidecar");
    add(QStringLiteral("Beach.JPG"), "theirs");
    // A file whose name differs from IMG_1.JPG only by letter case.
    add(QStringLiteral("img_1.JPG"), "another photo");
    context().loader().load(dir.path(), dir.file(QStringLiteral("IMG_1.JPG")));
    const QStringList before = entries(dir.path());

    const int beeps = context().sound().beepCount();
    // Beach.JPG is taken, so the rename is refused before anything moves.
    answer = QStringLiteral("Beach");
    context().folderActions().renamePhoto();
    settleSidecars(); // on the file queue
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("“Beach.JPG” already exists"));
    EXPECT_EQ(entries(dir.path()), before);
    browser().toasts().setFlagToast(QString()); // The failure read: it stays its time beside a newer toast.

    // On a filesystem that tells letter case apart, "img_1.JPG" is another file: the check lets a case change
    // through, and the move refuses to replace it.
    answer = QStringLiteral("img_1");
    context().folderActions().renamePhoto(dir.file(QStringLiteral("IMG_1.JPG")));
    settleSidecars(); // on the file queue
    // The message carries a reason after the prefix, not the prefix alone.
    EXPECT_TRUE(browser().toasts().flagToast().startsWith(QStringLiteral("Couldn’t rename: ")));
    EXPECT_GT(browser().toasts().flagToast().size(), QStringLiteral("Couldn’t rename: ").size());
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("img_1.JPG"))), QByteArray("another photo"));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("IMG_1.JPG"))), QByteArray("mine"));
    EXPECT_EQ(entries(dir.path()), before);
    // Two beeps, one for each refused rename.
    EXPECT_EQ(context().sound().beepCount() - beeps, 2);
    // Failed renames leave no undo step.
    EXPECT_TRUE(browser().undoHistory().undoSteps().isEmpty());

    // A failed move part way puts back the ones already made: the sidecar's name is taken by a folder.
    addFolder(QStringLiteral("Sea.xmp"));
    add(QStringLiteral("Sea.xmp/inside"), "x");
    std::optional<bool> renamed;
    // renameFiles takes from-to pairs and calls back with whether all of them moved. The first
    // pair can move, but the second points at an existing file inside the Sea.xmp folder. The
    // callback reports false and the first move is put back, as the two checks after it show.
    context().folderActions().renameFiles(
        {{dir.file(QStringLiteral("IMG_1.JPG")), dir.file(QStringLiteral("Sea.JPG"))},
            {dir.file(QStringLiteral("IMG_1.xmp")), dir.file(QStringLiteral("Sea.xmp/inside"))}},
        [&renamed](FolderActions &, bool done) {
            renamed = done;
        });
    settleSidecars();
    ASSERT_EQ(renamed, false);
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("IMG_1.JPG"))), QByteArray("mine"));
    EXPECT_FALSE(FileOps::entryExists(dir.file(QStringLiteral("Sea.JPG"))));
}

TEST_F(FileOperations, RenamingAFolderMovesFavouritesAndTheOpenFolderAlong)
{
    addFolder(QStringLiteral("Trips/2024"));
    addFolder(QStringLiteral("Other"));
    add(QStringLiteral("Trips/2024/IMG_1.JPG"));
    const QString trips = dir.file(QStringLiteral("Trips"));
    // The favourites hold an unrelated folder, a folder below Trips and Trips itself, so prefix
    // rewriting and order can both be checked.
    browser().setFavorites({dir.file(QStringLiteral("Other")), dir.file(QStringLiteral("Trips/2024")), trips});
    context().loader().load(dir.file(QStringLiteral("Trips/2024")));

    answer = QStringLiteral("Journeys");
    context().folderActions().renameFolder(trips);
    settleSidecars(); // on the file queue
    waitForLoad(); // the open folder is read again under its new path
    const QString journeys = dir.file(QStringLiteral("Journeys"));
    // Both favourites under Trips are rewritten to Journeys in place, and Other is left as it was.
    EXPECT_EQ(browser().favorites(),
        QStringList({dir.file(QStringLiteral("Other")), journeys + QStringLiteral("/2024"), journeys}));
    EXPECT_EQ(browser().folder(), journeys + QStringLiteral("/2024"));
    // The photo is found again in the reloaded folder.
    EXPECT_EQ(browser().allPhotos().size(), 1);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Renamed to Journeys"));

    browser().undoHistory().undo();

    settleSidecars(); // on the file queue
    waitForLoad();
    EXPECT_TRUE(QFileInfo(trips).isDir());
    EXPECT_EQ(browser().folder(), dir.file(QStringLiteral("Trips/2024")));
    // The undo puts the old path back at the same place in the list.
    EXPECT_EQ(browser().favorites().last(), trips);
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Undo Rename Folder"));
}

TEST_F(FileOperations, NewFolderRefusesATakenNameAndUndoesIntoTheTrash)
{
    addFolder(QStringLiteral("Shoot/New Folder"));
    const QString shoot = dir.file(QStringLiteral("Shoot"));
    context().loader().load(shoot);

    answer = QStringLiteral("New Folder");
    // With std::nullopt the folder is made in the open folder, Shoot, where "New Folder" already
    // exists.
    context().folderActions().createFolder(std::nullopt);
    settleSidecars(); // the folder is made on the file queue
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("“New Folder” already exists"));
    EXPECT_EQ(entries(shoot), QStringList{QStringLiteral("New Folder")});
    // A refused creation leaves no undo step.
    EXPECT_TRUE(browser().undoHistory().undoSteps().isEmpty());
    // The prompt's info names the parent folder.
    EXPECT_EQ(asked.last().info, QStringLiteral("Create a folder in “Shoot”."));

    // Made, taken back and made again on the file queue, never on the UI thread: held there, nothing changed.
    browser().toasts().setFlagToast(QString()); // The failure read: it stays its time beside a newer toast.
    answer = QStringLiteral("Picks");
    {
        // While the gate holds the departures lane, the creation cannot have run, so the folder
        // must not exist yet.
        test::QueueGate gate(Lanes().queue(Lane::departures));
        context().folderActions().createFolder(shoot);
        EXPECT_FALSE(FileOps::entryExists(shoot + QStringLiteral("/Picks")));
        gate.release();
        settleSidecars();
    }
    waitForLoad();
    EXPECT_TRUE(QFileInfo(shoot + QStringLiteral("/Picks")).isDir());
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Created Picks"));
    EXPECT_TRUE(browser().subfolders().contains(shoot + QStringLiteral("/Picks")));
    // A file is added inside Picks after it is made, so the undo below has to take a folder that
    // is no longer empty.
    add(QStringLiteral("Shoot/Picks/IMG_9.JPG"), "copied in later");

    {
        test::QueueGate gate(Lanes().queue(Lane::departures));
        browser().undoHistory().undo();
        EXPECT_TRUE(FileOps::entryExists(shoot + QStringLiteral("/Picks")));
        gate.release();
        settleSidecars();
    }
    // The undo moved the folder away with the file inside.
    EXPECT_FALSE(FileOps::entryExists(shoot + QStringLiteral("/Picks")));
    {
        test::QueueGate gate(Lanes().queue(Lane::departures));
        browser().undoHistory().redo();
        EXPECT_FALSE(FileOps::entryExists(shoot + QStringLiteral("/Picks")));
        gate.release();
        settleSidecars();
    }
    // The redo does not bring the file back, since the folder it makes is new.
    EXPECT_EQ(entries(shoot + QStringLiteral("/Picks")), QStringList()) << "redo makes a new empty folder";

    // Without a parent or an open folder there is nothing to make it in.
    test::OwnContext other;
    const int beeps = other.sound().beepCount();
    other.context().folderActions().createFolder(std::nullopt);
    EXPECT_EQ(other.sound().beepCount() - beeps, 1);
}

TEST_F(FileOperations, ProtectedFoldersStayAndTheOpenFolderGoesWithUndo)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir().mkpath(pictures);
    for (const QString &folder : {QDir::homePath(), QStringLiteral("/")}) {
        SCOPED_TRACE(folder.toStdString());
        // Home and the root are refused with a toast and stay in place.
        context().folderActions().trashFolder(folder, undoKey());
        EXPECT_TRUE(browser().toasts().flagToast().endsWith(QStringLiteral(" can’t be deleted from Quorl")));
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    // A batch made only of protected folders is refused with its own plural message.
    context().folderActions().trashFolders({QDir::homePath(), QStringLiteral("/")}, undoKey());
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("These folders can’t be deleted from Quorl"));
    // No question is asked for protected folders.
    EXPECT_TRUE(confirmations.isEmpty());

    addFolder(QStringLiteral("Shoot/Day 1"));
    add(QStringLiteral("Shoot/Day 1/IMG_1.JPG"));
    add(QStringLiteral("Shoot/Day 1/.hidden"));
    const QString day = dir.file(QStringLiteral("Shoot/Day 1"));
    // The open folder's favourite is written with a trailing slash; it is still matched and
    // removed below.
    const QStringList favorites{dir.file(QStringLiteral("Shoot")), day + QStringLiteral("/"), dir.path()};
    browser().setFavorites(favorites);
    context().loader().load(day);

    // The question waits for the folder's items, counted on the file queue, never on the UI thread.
    confirmed = false;
    {
        test::QueueGate gate(Lanes().queue(Lane::departures));
        // With std::nullopt the open folder, Day 1, is the one trashed.
        context().folderActions().trashFolder(std::nullopt, undoKey());
        // Events are processed, and still no question has been asked while the count is held on
        // the gated lane.
        QCoreApplication::processEvents();
        EXPECT_TRUE(confirmations.isEmpty());
        gate.release();
        settleSidecars();
    }
    EXPECT_TRUE(QFileInfo(day).isDir()) << "cancelled";
    ASSERT_EQ(confirmations.size(), 1);
    EXPECT_EQ(confirmations.last().message, QStringLiteral("Move “Day 1” to the Trash?"));
    EXPECT_EQ(confirmations.last().info,
        QStringLiteral("It contains 1 item, which go to the Trash with it. You can undo this with Ctrl+Z or restore "
                       "it from the Trash."));

    confirmed = true;
    context().folderActions().trashFolder(std::nullopt, undoKey());
    settleSidecars(); // the move runs on the file queue
    waitForLoad(); // the enclosing folder is read
    EXPECT_FALSE(FileOps::entryExists(day));
    // With the open folder gone, the browser opens the one that held it.
    EXPECT_EQ(browser().folder(), dir.file(QStringLiteral("Shoot")));
    EXPECT_EQ(browser().favorites(), QStringList({dir.file(QStringLiteral("Shoot")), dir.path()}));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved Day 1 to the Trash"));

    browser().undoHistory().undo();
    settleSidecars();
    waitForLoad();
    EXPECT_TRUE(QFileInfo(day + QStringLiteral("/IMG_1.JPG")).isFile());
    // The favourite returns at its old index with its old spelling, trailing slash included.
    EXPECT_EQ(browser().favorites(), favorites) << "the favourite is back at its old place";
    EXPECT_EQ(browser().folder(), day);
    browser().undoHistory().redo();
    browser().undoHistory().undo(); // waits for the redo's move
    settleSidecars();
    EXPECT_TRUE(QFileInfo(day).isDir());
    // The redo was undone again, so the redo step is ready under its title.
    EXPECT_EQ(browser().undoHistory().redoTitle(), QStringLiteral("Redo Move Folder to Trash"));
    browser().undoHistory().redo();
    settleSidecars();
    EXPECT_FALSE(FileOps::entryExists(day));
}

TEST_F(FileOperations, APhotoWhoseNameIsNotTextCountsAmongTheItemsThatGoToTheTrash)
{
    const QString old = addFolder(QStringLiteral("Old"));
    // 0xE9 is "é" in Latin-1 and no text in UTF-8: the folder is not empty.
    const int fd = ::open((QFile::encodeName(old) + "/caf\xE9.jpg").constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    confirmed = false;
    context().folderActions().trashFolder(old, undoKey());
    settleSidecars();
    ASSERT_EQ(confirmations.size(), 1);
    // The undecodable file is counted like any other.
    EXPECT_EQ(confirmations.last().info,
        QStringLiteral("It contains 1 item, which go to the Trash with it. You can undo this with Ctrl+Z or restore "
                       "it from the Trash."));
    EXPECT_TRUE(QFileInfo(old).isDir()) << "cancelled";
}

// The questions the folder commands ask name the undo key of the command table, which the files below the
// commands cannot read for themselves: the open folder's, a tile's and several tiles'.
TEST_F(FileOperations, FolderQuestionsNameTheTablesUndoKey)
{
    const QString one = addFolder(QStringLiteral("Shoot/One"));
    const QString two = addFolder(QStringLiteral("Shoot/Two"));
    add(QStringLiteral("Shoot/One/IMG_1.JPG"));
    context().loader().load(one);
    waitForLoad();
    confirmed = false;

    // The menu command for the open folder, One, which holds a photo.
    CommandSet::perform(
        CommandId::moveFolderToTrash, context(), CommandSet::snapshot(browser()), CommandSet::Trigger::menu);
    settleSidecars();
    CommandState tile = CommandSet::snapshot(browser());
    // The same snapshot is aimed at the Two folder tile, so the command acts on that folder and
    // not the open one.
    tile.target.kind = MenuTarget::Kind::folderTile;
    tile.target.item = two;
    tile.target.items = {two};
    CommandSet::perform(CommandId::trashFolder, context(), tile, CommandSet::Trigger::menu);
    settleSidecars();
    CommandState tiles = tile;
    // Two tiles at once give the plural question.
    tiles.target.items = {one, two};
    CommandSet::perform(CommandId::trashFolder, context(), tiles, CommandSet::Trigger::menu);
    settleSidecars();

    ASSERT_EQ(confirmations.size(), 3);
    EXPECT_TRUE(confirmations.at(0).info.contains(QStringLiteral("You can undo this with Ctrl+Z or restore it")))
        << confirmations.at(0).info.toStdString();
    // Two holds nothing, so its question says so instead of naming the undo key.
    EXPECT_EQ(confirmations.at(1).info, QStringLiteral("The folder is empty."));
    // With several folders the text says "them".
    EXPECT_TRUE(confirmations.at(2).info.contains(QStringLiteral("You can undo this with Ctrl+Z or restore them")))
        << confirmations.at(2).info.toStdString();
    EXPECT_TRUE(QFileInfo(one).isDir() && QFileInfo(two).isDir()) << "cancelled";
}

TEST_F(FileOperations, SeveralFoldersGoTogetherAndComeBackTogether)
{
    QStringList folders;
    for (int i = 1; i <= 10; ++i)
        folders.append(addFolder(QStringLiteral("Shoot/F%1").arg(i)));
    context().loader().load(dir.file(QStringLiteral("Shoot")));

    {
        // The folders move on the file queue, never on the UI thread.
        test::QueueGate gate(Lanes().queue(Lane::departures));
        // Home is added to the ten, so the batch also reports a protected folder.
        context().folderActions().trashFolders(folders + QStringList{QDir::homePath()}, undoKey());
        // While the gate holds the lane, the first folder is still in place after the call.
        EXPECT_TRUE(QFileInfo(folders.first()).isDir());
    }
    settleSidecars();
    waitForLoad();
    ASSERT_EQ(confirmations.size(), 1);
    // The count leaves out the protected folder.
    EXPECT_EQ(confirmations.last().message, QStringLiteral("Move 10 folders to the Trash?"));
    // Eight names are listed, then an ellipsis for the rest.
    EXPECT_TRUE(confirmations.last().info.startsWith(QStringLiteral("F1, F2, F3, F4, F5, F6, F7, F8…\n\n")));
    EXPECT_TRUE(confirmations.last().info.contains(QStringLiteral(
        "\n\nEverything inside goes to the Trash with them. You can undo this with Ctrl+Z or restore them from the "
        "Trash.")));
    // The protected folder that is not moved is named at the end.
    EXPECT_TRUE(confirmations.last().info.endsWith(QStringLiteral("\n\n1 protected folder stays.")));
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Moved 10 folders to the Trash"));
    EXPECT_TRUE(browser().subfolders().isEmpty());

    {
        test::QueueGate gate(Lanes().queue(Lane::departures));
        browser().undoHistory().undo();
        // Under the gate the folder is not back yet, so the undo's moves are queued too.
        EXPECT_FALSE(FileOps::entryExists(folders.first())) << "the undo moves them on the file queue too";
    }
    settleSidecars();
    for (const QString &folder : folders)
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    waitForLoad();
    EXPECT_EQ(browser().subfolders().size(), 10);
}

// A rating given just before a rename, before the disk has written it: the rename waits for it, and the new
// sidecar takes the new name with the photo; Undo brings both back to the old name.
TEST_F(FileOperations, ARatingGivenJustBeforeARenameGoesWithThePhoto)
{
    const QString photo = add(QStringLiteral("IMG_1.JPG"), "jpeg");
    add(QStringLiteral("IMG_2.JPG"));
    context().loader().load(dir.path(), photo);
    answer = QStringLiteral("Beach");
    {
        // Holding the photoFiles lane keeps the rating from reaching the disk, so the rename has
        // to wait behind it.
        test::QueueGate gate(Lanes().queue(Lane::photoFiles));
        context().culling().setRating(3, photo);
        context().folderActions().renamePhoto(photo);
        EXPECT_TRUE(FileOps::entryExists(photo)) << "the rename waits for the rating";
    }
    settleSidecars();
    waitForLoad();
    EXPECT_EQ(entries(dir.path()),
        QStringList({QStringLiteral("Beach.JPG"), QStringLiteral("Beach.xmp"), QStringLiteral("IMG_2.JPG")}));
    // The rating written after the wait lands in the sidecar under the new name.
    EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("Beach.xmp"))), 3);

    browser().undoHistory().undo();
    settleSidecars();
    waitForLoad();
    EXPECT_EQ(entries(dir.path()),
        QStringList({QStringLiteral("IMG_1.JPG"), QStringLiteral("IMG_1.xmp"), QStringLiteral("IMG_2.JPG")}));
    // The undo takes the rating's sidecar back to the old name.
    EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("IMG_1.xmp"))), 3);
}

// The desktop picture and the file manager are the desktop's: the actions reach them through the context's
// desktop, the picture from a worker, and say how it went.
TEST_F(FileOperations, TheDesktopPictureAndTheFileManagerAreAskedOfTheDesktop)
{
    add(QStringLiteral("IMG_1.CR2"));
    add(QStringLiteral("IMG_1.JPG"));
    // An empty sidecar beside the RAW + JPEG pair.
    add(QStringLiteral("IMG_1.xmp"), QByteArray());
    // A real 16×16 image, so there is a picture to hand to the desktop.
    ASSERT_TRUE(test::writeImage(dir.file(QStringLiteral("IMG_2.jpg")), 16, 16));
    context().loader().load(dir.path());
    waitForLoad();
    const QString pair = dir.file(QStringLiteral("IMG_1.CR2"));
    const QString jpeg = dir.file(QStringLiteral("IMG_2.jpg"));

    context().fileActions().showInFileManager(QStringList{pair});
    ASSERT_EQ(desktop().shownItems().size(), 1);
    // The pair's files, the RAW and the JPEG, are shown without the sidecar.
    EXPECT_EQ(desktop().shownItems().first(), browser().files(pair)) << "the RAW and the JPEG, not the sidecar";

    context().fileActions().setAsDesktopPicture(jpeg);
    // The picture is set from a worker, so the toast is polled until it appears.
    QTRY_COMPARE(browser().toasts().flagToast(), QStringLiteral("Desktop picture set"));
    ASSERT_EQ(desktop().pictures().size(), 1);
    // The desktop is given a file in Wallpaper::folder, not the photo's own path.
    EXPECT_EQ(QFileInfo(desktop().pictures().first()).absolutePath(), Wallpaper::folder());
    EXPECT_TRUE(QFileInfo::exists(desktop().pictures().first()));

    // The test desktop now refuses the picture, so the failure toast appears and no picture is
    // recorded.
    desktop().setPicturesTaken(false);
    browser().toasts().setFlagToast(QString());
    context().fileActions().setAsDesktopPicture(jpeg);
    QTRY_COMPARE(browser().toasts().flagToast(), QStringLiteral("Couldn’t set desktop picture"));
    EXPECT_EQ(desktop().pictures().size(), 1);
    // The wallpaper folder is removed so its copies do not outlast the test.
    QDir(Wallpaper::folder()).removeRecursively();
}

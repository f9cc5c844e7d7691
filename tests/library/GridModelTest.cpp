/*
 * Tests the grid model. The model presents the browser's folder tiles first and then its photos as
 * the rows of one list model. It turns each photo into the inputs a thumbnail cell is drawn from:
 * flag, rating, pair label, cloud state, and the selection, focus and compare marks. A fixture
 * writes files into a temporary folder, the folder loader loads that folder into the browser, and
 * the model and cell inputs are read back from that state. Loading another folder resets the
 * model, and a selection change arrives as data changes.
 */
#include "library/GridModel.h"

#include "browser/BrowserFixture.h"
#include "browserstate/CloudState.h"
#include "browserstate/CompareState.h"
#include "browserstate/FolderTiles.h"
#include "browsing/FolderLoader.h"
#include "browsing/Navigation.h"
#include "files/CloudWatch.h"

#include <QSignalSpy>

using namespace quorl;

namespace
{

class GridModelTest : public test::BrowserFixture
{
protected:
    // Position of a file in the browser's photo list, found by its full path.
    int indexOf(const QString &name) { return int(browser().photos().indexOf(dir.file(name))); }

    // Reads cell inputs for a file straight from the browser, without going through a model.
    ThumbnailCellInputs cell(const QString &name) { return GridModel::cellInputs(browser(), indexOf(name)); }
};

} // namespace

TEST(GridModelPairLabel, NamesTheShownFilesOwnFormat)
{
    const struct {
        const char *rule;
        const char *photo;
        QStringList companions;
        const char *expected;
    } rows[] = {
        {"jpg", "/p/IMG_1.jpg", {QStringLiteral("/p/IMG_1.CR2")}, "RAW+JPG"},
        {"JPEG in any case is JPG", "/p/IMG_1.JpEg", {QStringLiteral("/p/IMG_1.NEF")}, "RAW+JPG"},
        {"heic", "/p/IMG_1.heic", {QStringLiteral("/p/IMG_1.dng")}, "RAW+HEIC"},
        {"several companions",
            "/p/IMG_1.JPG",
            {QStringLiteral("/p/IMG_1.CR2"), QStringLiteral("/p/IMG_1.TIF")},
            "RAW+JPG"},
        {"an empty companion list is no pair", "/p/IMG_1.jpg", {}, ""},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // The label names the shown file's own format, with JPEG in any case reduced to JPG.
        // Several companions still give a single RAW+ label, and no companion gives an empty
        // label.
        EXPECT_EQ(GridModel::pairLabel(QString::fromUtf8(row.photo), row.companions), QString::fromUtf8(row.expected));
    }
}

TEST_F(GridModelTest, RowsAreTheTilesThenThePhotosInTheBrowsersOrder)
{
    addFolder(QStringLiteral("B folder"));
    addFolder(QStringLiteral("A folder"));
    add(QStringLiteral("IMG_2.jpg"));
    add(QStringLiteral("IMG_1.jpg"));
    context().loader().load(dir.path());
    GridModel model(browser(), context().folderTree());

    // Two folder tiles and two photos. Tiles sort by name, so A folder comes first though it was
    // added second, and the photos likewise put IMG_1 before IMG_2.
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.tileCount(), 2);
    EXPECT_EQ(model.index(0).data(GridModel::PathRole).toString(), dir.file(QStringLiteral("A folder")));
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("B folder"));
    EXPECT_EQ(model.index(2).data().toString(), QStringLiteral("IMG_1.jpg"));
    EXPECT_EQ(model.kind(model.index(1)), GridModel::Kind::tile);
    EXPECT_EQ(model.kind(model.index(2)), GridModel::Kind::photo);
    // photoIndex counts among the photos only, so photo 1 is model row 3 and its offset is 1.
    EXPECT_EQ(model.offset(model.photoIndex(1)), 1);
    EXPECT_EQ(model.photoIndex(1).data().toString(), QStringLiteral("IMG_2.jpg"));
    // A tile row carries tile inputs only, no cell inputs.
    EXPECT_FALSE(model.index(0).data(GridModel::CellRole).isValid());
    EXPECT_EQ(model.index(0).data(GridModel::TileRole).value<FolderTileInputs>().name, QStringLiteral("A folder"));

    // Another folder replaces every row; a selection change redraws them.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    const QString other = addFolder(QStringLiteral("A folder/inner"));
    ASSERT_TRUE(test::writeBytes(other + QStringLiteral("/x.jpg"), "x"));
    context().loader().load(other);
    // Loading the other folder resets the model at least once and leaves its single photo and no
    // tiles.
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("x.jpg"));
    context().loader().load(dir.path());
    // Clears the signals from reloading, so only the selection change is counted.
    changes.clear();
    context().navigation().selectOnly(1);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(GridModelTest, CellInputsCarryTheBrowsersCullingState)
{
    add(QStringLiteral("IMG_1.jpg"));
    add(QStringLiteral("IMG_2.CR2"));
    add(QStringLiteral("IMG_2.JPEG"));
    addTagged(QStringLiteral("IMG_3.jpg"), {QStringLiteral("Reject")});
    addTagged(QStringLiteral("IMG_4.jpg"), {QStringLiteral("Pick")});
    add(QStringLiteral("IMG_5.jpg"));
    add(QStringLiteral("IMG_5.xmp"), sidecarWithRating(QStringLiteral("3")).toUtf8());
    // Large thumbnails make each cell ask for 512 pixels, as expected below.
    browser().setThumbSize(ThumbSize::large);
    context().loader().load(dir.path());
    // Flags and ratings come from tags and sidecars read in the background, so that work is
    // drained before the cells are read.
    drainBackgroundWork();

    const struct {
        const char *photo;
        Flag flag;
        int rating;
        const char *pair;
    } rows[] = {
        {"IMG_1.jpg", Flag::none, 0, ""},
        {"IMG_2.JPEG", Flag::none, 0, "RAW+JPG"},
        {"IMG_3.jpg", Flag::reject, 0, ""},
        {"IMG_4.jpg", Flag::pick, 0, ""},
        {"IMG_5.jpg", Flag::none, 3, ""},
    };

    // The CR2 and JPEG of IMG_2 are checked through the JPEG, labelled RAW+JPG. The sidecar's
    // rating of 3 reaches IMG_5.jpg.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.photo);
        const ThumbnailCellInputs in = cell(QString::fromUtf8(row.photo));
        EXPECT_EQ(in.url, dir.file(QString::fromUtf8(row.photo)));
        EXPECT_EQ(in.pixels, 512);
        EXPECT_EQ(in.flag, row.flag);
        EXPECT_EQ(in.rating, row.rating);
        EXPECT_EQ(in.pairLabel, QString::fromUtf8(row.pair));
        EXPECT_EQ(in.cloud, CloudCellState::local);
    }
}

TEST_F(GridModelTest, SelectionRingsFocusAndCompareMark)
{
    for (int i = 1; i <= 4; ++i)
        add(QStringLiteral("IMG_%1.jpg").arg(i));
    const QString tile = addFolder(QStringLiteral("Sub"));
    context().loader().load(dir.path());

    // Selection goes by index into the photos, so 1 is IMG_2.
    context().navigation().selectOnly(1);
    EXPECT_TRUE(cell(QStringLiteral("IMG_2.jpg")).isSelected);
    EXPECT_FALSE(cell(QStringLiteral("IMG_2.jpg")).isFocused) << "one photo has no focus ring";
    EXPECT_FALSE(cell(QStringLiteral("IMG_1.jpg")).isSelected);

    // Adding index 3, IMG_4, makes it the current photo. It gets the focus ring only because more
    // than one photo is now selected.
    context().navigation().toggleSelected(3);
    EXPECT_TRUE(cell(QStringLiteral("IMG_2.jpg")).isSelected);
    EXPECT_TRUE(cell(QStringLiteral("IMG_4.jpg")).isSelected);
    EXPECT_TRUE(cell(QStringLiteral("IMG_4.jpg")).isFocused) << "the current photo of a multi-selection";
    EXPECT_FALSE(cell(QStringLiteral("IMG_2.jpg")).isFocused);

    // Selected folder tiles take the selection look away from every cell, the current photo's too.
    context().navigation().selectFolderOnly(tile);
    EXPECT_FALSE(cell(QStringLiteral("IMG_4.jpg")).isSelected);
    EXPECT_FALSE(cell(QStringLiteral("IMG_2.jpg")).isSelected);
    // Clears the folder selection so it does not carry into the compare check.
    browser().folderTiles().clearFolderSelection();

    // The compare's secondary photo gets its own mark, independent of the selection.
    browser().compare().setSecondaryURL(dir.file(QStringLiteral("IMG_3.jpg")));
    EXPECT_TRUE(cell(QStringLiteral("IMG_3.jpg")).isSecondary);
    EXPECT_FALSE(cell(QStringLiteral("IMG_1.jpg")).isSecondary);
}

TEST_F(GridModelTest, CloudStateOfACell)
{
    for (int i = 1; i <= 3; ++i)
        add(QStringLiteral("IMG_%1.jpg").arg(i));
    context().loader().load(dir.path());
    const QString one = dir.file(QStringLiteral("IMG_1.jpg"));
    const QString two = dir.file(QStringLiteral("IMG_2.jpg"));
    // IMG_2 is in both sets and shows as downloading. IMG_3 is only in the downloading set and
    // shows as local, so downloading counts only for a photo that is also cloud-only.
    browser().cloud().setCloudOnly({one, two});
    browser().cloud().setCloudDownloading({two, dir.file(QStringLiteral("IMG_3.jpg"))});
    EXPECT_EQ(cell(QStringLiteral("IMG_1.jpg")).cloud, CloudCellState::cloudOnly);
    EXPECT_EQ(cell(QStringLiteral("IMG_2.jpg")).cloud, CloudCellState::downloading);
    EXPECT_EQ(cell(QStringLiteral("IMG_3.jpg")).cloud, CloudCellState::local) << "downloading alone is no cloud state";
}

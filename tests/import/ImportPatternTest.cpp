/*
 * Tests ImportPattern::relativePath, which turns a media file, a folder pattern, a name pattern
 * and a card name into a path below the library. One table pins token expansion and clean-up row
 * by row; a second feeds hostile patterns, card names and file names and checks only that each
 * result stays a non-empty relative path with no empty, "." or ".." component.
 */
#include "import/ImportPattern.h"

#include "TestSupport.h"
#include "import/ImportTypes.h"

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// A photo of size 1000 with a fixed default date, so the date tokens in the tables expand to known
// values.
MediaFile photo(const char *url, QDateTime date = QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3)))
{
    return {QString::fromUtf8(url), MediaKind::photo, date, 1000};
}

} // namespace

TEST(ImportPattern, RelativePaths)
{
    const MediaFile img = photo("/card/DCIM/100/IMG_0042.JPG");
    // The clip's lower-case .mov shows extension case: "{NAME}.{EXT}" gives clip + "." + MOV +
    // ".mov" = clip.MOV.mov, so {EXT} is upper case while the appended extension keeps the file's
    // own.
    const MediaFile clip{QStringLiteral("/card/PRIVATE/clip.mov"), MediaKind::video, img.date, 5};

    // Worked rows: "/{YYYY}//x/./../ /" drops its empty, ".", ".." and blank parts to 2024/x; a
    // file named a{TYPE}.jpg becomes aPhotos.jpg because values are searched again, while a card
    // value of {YYYY} stays literal.
    const struct {
        const char *rule;
        MediaFile file;
        const char *folder, *name, *card, *expected;
    } rows[] = {
        {"default patterns", img, "{YYYY}/{YYYY}-{MM}-{DD}", "{NAME}", "", "2024/2024-03-07/IMG_0042.JPG"},
        {"date-time name", img, "", "{YYYY}-{MM}-{DD}_{hh}{mm}{ss}_{NAME}", "", "2024-03-07_090503_IMG_0042.JPG"},
        {"two-digit year",
            photo("/c/a.jpg", QDateTime(QDate(2005, 1, 2), QTime(3, 4, 5))),
            "{YY}",
            "{NAME}",
            "",
            "05/a.jpg"},
        {"no subfolders", img, "", "{NAME}", "", "IMG_0042.JPG"},
        {"slashes and dots vanish", img, "/{YYYY}//x/./../ /", "{NAME}", "", "2024/x/IMG_0042.JPG"},
        {"colons become dashes", img, "a:b", "{NAME}", "", "a-b/IMG_0042.JPG"},
        {"slash in the name", img, "", "{NAME}/{TYPE}", "", "IMG_0042-Photos.JPG"},
        {"empty name falls back", img, "", "  ", "", "IMG_0042.JPG"},
        {"hidden name falls back", img, "", ".{NAME}", "", "IMG_0042.JPG"},
        {"extension always added", img, "", "{NAME}.{EXT}", "", "IMG_0042.JPG.JPG"},
        {"extension keeps its case", clip, "", "{NAME}.{EXT}", "", "clip.MOV.mov"},
        {"unknown and wrong-case tokens stay", img, "{yyyy}/{DATE}", "{NAME}", "", "{yyyy}/{DATE}/IMG_0042.JPG"},
        {"no extension, no dot", photo("/c/README"), "", "{NAME}", "", "README"},
        {"videos by type", clip, "{TYPE}/{YYYY}", "{NAME}", "", "Videos/2024/clip.mov"},
        {"a value is searched for later tokens", photo("/c/a{TYPE}.jpg"), "", "{NAME}", "", "aPhotos.jpg"},
        {"the card is never searched", img, "{CARD}", "{NAME}", "{YYYY}", "{YYYY}/IMG_0042.JPG"},
        {"a slash in the card nests", img, "{CARD}", "{NAME}", "A/B", "A/B/IMG_0042.JPG"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(
            ImportPattern::relativePath(
                row.file, QString::fromUtf8(row.folder), QString::fromUtf8(row.name), QString::fromUtf8(row.card)),
            QString::fromUtf8(row.expected));
    }
}

TEST(ImportPattern, HostileInputNeverClimbsOut)
{
    // These rows carry no expected path; each result is judged only by the properties checked
    // below.
    const struct {
        const char *rule;
        MediaFile file;
        const char *folder, *name, *card;
    } rows[] = {
        {"folder pattern climbing", photo("/c/IMG_1.JPG"), "../{CARD}/../../x", "{NAME}", "card"},
        {"card name climbing", photo("/c/IMG_1.JPG"), "{CARD}", "{NAME}", "../../etc"},
        {"card name absolute", photo("/c/IMG_1.JPG"), "{CARD}/{CARD}", "{CARD}", "/"},
        {"name pattern climbing", photo("/c/IMG_1.JPG"), "", "{NAME}/../x", ""},
        {"name pattern of dots", photo("/c/IMG_1.JPG"), "", "..", ""},
        {"a card file named ..JPG", photo("/c/..JPG"), "{YYYY}", "{NAME}", ""},
        {"a file of dots alone", photo("/c/.."), "", "{NAME}", ".."},
        {"everything blank", photo("/c/x"), " / ", " ", " "},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString path = ImportPattern::relativePath(
            row.file, QString::fromUtf8(row.folder), QString::fromUtf8(row.name), QString::fromUtf8(row.card));
        EXPECT_FALSE(path.isEmpty());
        EXPECT_FALSE(path.startsWith(QLatin1Char('/'))) << path.toStdString();
        // Every component is checked, so a doubled, leading or trailing slash shows up as an empty
        // component.
        for (const QString &component : path.split(QLatin1Char('/'))) {
            EXPECT_FALSE(component.isEmpty()) << path.toStdString();
            EXPECT_NE(component, QStringLiteral(".")) << path.toStdString();
            EXPECT_NE(component, QStringLiteral("..")) << path.toStdString();
        }
    }
}

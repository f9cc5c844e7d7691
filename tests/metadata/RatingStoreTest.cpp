#include "metadata/RatingStore.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorl;
using quorl::test::readBytes;
using quorl::test::TempDir;
using quorl::test::writeBytes;

namespace
{

const char *const kPacketHead = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Quorl\">\n"
                                " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";

QString fresh(int rating)
{
    return QString::fromUtf8(kPacketHead)
        + QStringLiteral("  <rdf:Description rdf:about=\"\"\n"
                         "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
                         "    xmp:Rating=\"%1\"/>\n"
                         " </rdf:RDF>\n"
                         "</x:xmpmeta>\n")
              .arg(rating);
}

// A well-formed, namespace-correct XML document (what every other XMP reader needs).
QString xmlError(const QString &text)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

QString exiftool()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(RatingStore, SidecarSitsNextToThePhotoWithItsExtensionReplaced)
{
    const struct {
        const char *rule, *photo, *sidecar;
    } rows[] = {
        {"last extension replaced", "/p/DSC_0042.NEF", "/p/DSC_0042.xmp"},
        {"only the last extension", "/p/a.b.jpg", "/p/a.b.xmp"},
        {"upper-case extension becomes lower-case xmp", "/p/IMG_1.JPG", "/p/IMG_1.xmp"},
        {"no extension: appended", "/p/photo", "/p/photo.xmp"},
        {"dot in a folder name is no extension", "/p.d/photo", "/p.d/photo.xmp"},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(RatingStore::sidecarPath(QString::fromUtf8(row.photo)), QString::fromUtf8(row.sidecar));
    }
}

TEST(RatingStore, ReadsRatingsInEveryFormOtherToolsWrite)
{
    const struct {
        const char *rule, *text;
        std::optional<int> rating;
    } rows[] = {
        {"attribute", R"(<rdf:Description xmp:Rating="3"/>)", 3},
        {"single-quoted attribute (exiftool shorthand)", R"(<rdf:Description xmp:Rating='2'/>)", 2},
        {"white space around =", "<rdf:Description xmp:Rating \n=\t\"4\"/>", 4},
        {"negative reads as 0", R"(<rdf:Description xmp:Rating="-1"/>)", 0},
        {"above 5 reads as 5", R"(<rdf:Description xmp:Rating="7"/>)", 5},
        {"element with white space and line breaks", "<xmp:Rating>\n  4 \n</xmp:Rating>", 4},
        {"attribute wins over element", R"(<d xmp:Rating="1"><xmp:Rating>5</xmp:Rating></d>)", 1},
        {"unparsable attribute falls back to element", R"(<d xmp:Rating="2.5"><xmp:Rating>5</xmp:Rating></d>)", 5},
        {"too many digits falls back to element",
            R"(<d xmp:Rating="99999999999999"><xmp:Rating>3</xmp:Rating></d>)",
            3},
        {"fraction only: no rating", R"(<d xmp:Rating="2.5"/>)", std::nullopt},
        {"mismatched quotes: no rating", R"(<d xmp:Rating="2'/>)", std::nullopt},
        {"another property's name: no rating", R"(<d MicrosoftPhoto:Rating="3" myxmp:Rating="4"/>)", std::nullopt},
        {"no rating", R"(<rdf:Description rdf:about=""/>)", std::nullopt},
        {"empty text", "", std::nullopt},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(RatingStore::readRating(QString::fromUtf8(row.text)), row.rating);
    }
}

TEST(RatingStore, UpdatingReplacesInPlaceAndNeverAddsASecondRating)
{
    const QString head = QString::fromUtf8(kPacketHead);
    const QString tail = QStringLiteral(" </rdf:RDF>\n</x:xmpmeta>\n");
    const QString xmpNs = QStringLiteral("xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"");

    const struct {
        const char *rule;
        QString text;
        int rating;
        bool placed;
        QString expected;
    } rows[] = {
        {"attribute replaced, white space included",
            head + "  <rdf:Description " + xmpNs + " xmp:Rating = \"-1\"/>\n" + tail,
            4,
            true,
            head + "  <rdf:Description " + xmpNs + " xmp:Rating=\"4\"/>\n" + tail},
        {"single quotes kept",
            "<rdf:Description xmp:Rating='2' dc:x='y'/></rdf:RDF>",
            5,
            true,
            "<rdf:Description xmp:Rating='5' dc:x='y'/></rdf:RDF>"},
        {"element replaced whole, no white space left",
            "<d>\n  <xmp:Rating>\n 4 \n</xmp:Rating>\n</d>",
            2,
            true,
            "<d>\n  <xmp:Rating>2</xmp:Rating>\n</d>"},
        {"both forms: the attribute only",
            "<d xmp:Rating=\"1\"><xmp:Rating>5</xmp:Rating></d>",
            3,
            true,
            "<d xmp:Rating=\"3\"><xmp:Rating>5</xmp:Rating></d>"},
        {"unparsable attribute value replaced, not duplicated",
            "<rdf:Description xmp:Rating=\"2.5\"/></rdf:RDF>",
            1,
            true,
            "<rdf:Description xmp:Rating=\"1\"/></rdf:RDF>"},
        {"unparsable element value replaced, not duplicated",
            "<rdf:Description><xmp:Rating>high</xmp:Rating></rdf:Description></rdf:RDF>",
            1,
            true,
            "<rdf:Description><xmp:Rating>1</xmp:Rating></rdf:Description></rdf:RDF>"},
        {"rating 0 written as the digit", "<d xmp:Rating=\"3\"/>", 0, true, "<d xmp:Rating=\"0\"/>"},
        {"declared namespace: only the rating inserted",
            "<rdf:Description rdf:about=\"\" " + xmpNs + "/></rdf:RDF>",
            3,
            true,
            "<rdf:Description xmp:Rating=\"3\" rdf:about=\"\" " + xmpNs + "/></rdf:RDF>"},
        {"undeclared namespace: declaration first, then rating",
            "<rdf:Description rdf:about=\"\"/></rdf:RDF>",
            3,
            true,
            "<rdf:Description " + xmpNs + " xmp:Rating=\"3\" rdf:about=\"\"/></rdf:RDF>"},
        {"namespace declared only on a later element is declared again here",
            "<rdf:Description rdf:about=\"\"/><rdf:Description " + xmpNs + " xmp:Label=\"x\"/></rdf:RDF>",
            3,
            true,
            "<rdf:Description " + xmpNs + " xmp:Rating=\"3\" rdf:about=\"\"/><rdf:Description " + xmpNs
                + " xmp:Label=\"x\"/></rdf:RDF>"},
        {"self-closed rating element cannot be replaced",
            "<rdf:Description><xmp:Rating/></rdf:Description></rdf:RDF>",
            3,
            false,
            "<rdf:Description><xmp:Rating/></rdf:Description></rdf:RDF>"},
        {"no rdf:Description: unchanged", "<x:xmpmeta/>", 3, false, "<x:xmpmeta/>"},
        {"truncated start tag: unchanged",
            "<x:xmpmeta><rdf:RDF><rdf:Description rdf:about=\"",
            3,
            false,
            "<x:xmpmeta><rdf:RDF><rdf:Description rdf:about=\""},
        {"truncated after the description: unchanged",
            "<x:xmpmeta><rdf:RDF><rdf:Description rdf:about=\"\">",
            3,
            false,
            "<x:xmpmeta><rdf:RDF><rdf:Description rdf:about=\"\">"},
        {"a longer element name is not a description",
            "<rdf:Descriptions/></rdf:RDF>",
            3,
            false,
            "<rdf:Descriptions/></rdf:RDF>"},
        {"empty text: unchanged", "", 3, false, ""},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        bool placed = !row.placed;
        EXPECT_EQ(RatingStore::updating(row.text, row.rating, &placed), row.expected);
        EXPECT_EQ(placed, row.placed);
    }
}

TEST(RatingStore, WritesAFreshMinimalPacketWhenThereIsNoSidecar)
{
    TempDir dir;
    for (int rating : {3, 0}) {
        SCOPED_TRACE(rating);
        const QString photo = dir.file(QStringLiteral("IMG_%1.CR2").arg(rating));
        ASSERT_TRUE(RatingStore::write(rating, photo));
        const QString sidecar = dir.file(QStringLiteral("IMG_%1.xmp").arg(rating));
        EXPECT_EQ(QString::fromUtf8(readBytes(sidecar)), fresh(rating));
        EXPECT_EQ(RatingStore::read(sidecar), rating);
        EXPECT_EQ(xmlError(fresh(rating)), QString());
    }
}

TEST(RatingStore, WriteLeavesASidecarWithNoPlaceForARatingAsItWas)
{
    TempDir dir;

    const struct {
        const char *rule;
        QByteArray content;
    } rows[] = {
        {"empty file", ""},
        {"truncated packet", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n <rdf:RDF>\n  <rdf:Descr"},
        {"foreign file", "just some notes, no XMP here\n"},
        {"not UTF-8", QByteArray("<rdf:Description xmp:Rating=\"2\"/>\xff\xfe</rdf:RDF>")},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString photo = dir.file(QStringLiteral("P.jpg"));
        const QString sidecar = RatingStore::sidecarPath(photo);
        ASSERT_TRUE(writeBytes(sidecar, row.content));
        EXPECT_FALSE(RatingStore::write(4, photo));
        EXPECT_EQ(readBytes(sidecar), row.content);
        EXPECT_FALSE(RatingStore::writeOrientation(6, photo));
        EXPECT_EQ(readBytes(sidecar), row.content);
    }
}

TEST(RatingStore, WriteFailsWhereTheSidecarCannotBeReplaced)
{
    TempDir dir;
    // A folder standing where the sidecar must go: it can be neither read nor replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("A.xmp")));
    EXPECT_FALSE(RatingStore::write(3, dir.file(QStringLiteral("A.jpg"))));
    EXPECT_FALSE(RatingStore::writeOrientation(3, dir.file(QStringLiteral("A.jpg"))));
    // A missing folder.
    EXPECT_FALSE(RatingStore::write(3, dir.file(QStringLiteral("gone/B.jpg"))));
    // A FIFO where the sidecar belongs is neither waited on nor replaced.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("C.xmp"))).constData(), 0600), 0);
    EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("C.xmp"))), std::nullopt);
    EXPECT_FALSE(RatingStore::write(3, dir.file(QStringLiteral("C.jpg"))));
    EXPECT_EQ(RatingStore::sidecarOrientation(dir.file(QStringLiteral("C.CR2")), 1), std::nullopt);
}

TEST(RatingStore, WriteKeepsEverythingElseByteForByte)
{
    TempDir dir;
    // A byte-order mark, another tool's properties and padding all survive a rating change.
    const QByteArray before = "\xEF\xBB\xBF<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n<rdf:RDF xmlns:rdf='r'>\n"
                              " <rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'\n"
                              "  xmp:Label='Red' xmp:Rating='1'>\n  <dc:subject>caf\xC3\xA9</dc:subject>\n"
                              " </rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n       \n";
    QByteArray after = before;
    after.replace("xmp:Rating='1'", "xmp:Rating='5'");
    const QString photo = dir.file(QStringLiteral("X.NEF"));
    ASSERT_TRUE(writeBytes(dir.file(QStringLiteral("X.xmp")), before));
    ASSERT_TRUE(RatingStore::write(5, photo));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("X.xmp"))), after);
}

TEST(RatingStore, ReadsOrientationsOfOneDigitOneToEight)
{
    const struct {
        const char *rule, *text;
        std::optional<int> orientation;
    } rows[] = {
        {"attribute", R"(<d tiff:Orientation="6"/>)", 6},
        {"single-quoted attribute", R"(<d tiff:Orientation='8'/>)", 8},
        {"element with white space", "<tiff:Orientation>\n 3 </tiff:Orientation>", 3},
        {"two digits are no orientation", R"(<d tiff:Orientation="10"/>)", std::nullopt},
        {"0 is no orientation", R"(<d tiff:Orientation="0"/>)", std::nullopt},
        {"9 is no orientation", "<tiff:Orientation>9</tiff:Orientation>", std::nullopt},
        {"attribute 0 falls back to element",
            R"(<d tiff:Orientation="0"><tiff:Orientation>5</tiff:Orientation></d>)",
            5},
        {"signed is no orientation", R"(<d tiff:Orientation="-6"/>)", std::nullopt},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(RatingStore::readOrientationText(QString::fromUtf8(row.text)), row.orientation);
    }
}

TEST(RatingStore, WritesOrientationIntoAFreshBaseOrInPlace)
{
    TempDir dir;
    const QString photo = dir.file(QStringLiteral("R.CR2"));
    ASSERT_TRUE(RatingStore::writeOrientation(6, photo));
    const QString sidecar = dir.file(QStringLiteral("R.xmp"));
    const QString text = QString::fromUtf8(readBytes(sidecar));
    EXPECT_EQ(text,
        QString::fromUtf8(kPacketHead)
            + "  <rdf:Description xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" tiff:Orientation=\"6\" "
              "rdf:about=\"\"/>\n"
              " </rdf:RDF>\n</x:xmpmeta>");
    EXPECT_EQ(xmlError(text), QString());
    EXPECT_EQ(RatingStore::readOrientation(sidecar), 6);

    // A rating then an orientation change share the file; neither disturbs the other.
    ASSERT_TRUE(RatingStore::write(2, photo));
    ASSERT_TRUE(RatingStore::writeOrientation(8, photo));
    EXPECT_EQ(RatingStore::read(sidecar), 2);
    EXPECT_EQ(RatingStore::readOrientation(sidecar), 8);
    EXPECT_EQ(xmlError(QString::fromUtf8(readBytes(sidecar))), QString());

    // An element form of another value, even an invalid one, is replaced rather than joined by an attribute.
    ASSERT_TRUE(writeBytes(sidecar,
        "<x:xmpmeta><rdf:RDF><rdf:Description rdf:about=''><tiff:Orientation>10</tiff:Orientation>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>"));
    ASSERT_TRUE(RatingStore::writeOrientation(3, photo));
    EXPECT_EQ(readBytes(sidecar),
        "<x:xmpmeta><rdf:RDF><rdf:Description rdf:about=''><tiff:Orientation>3</tiff:Orientation>"
        "</rdf:Description></rdf:RDF></x:xmpmeta>");
}

TEST(RatingStore, SidecarOrientationOverridesOnlyWhereTheDecoderShouldFollowIt)
{
    TempDir dir;

    const struct {
        const char *rule, *photo;
        int sidecar; // 0: no sidecar
        int fileOrientation;
        std::optional<int> result;
    } rows[] = {
        {"turned JPEG keeps its own orientation", "a.jpg", 3, 6, std::nullopt},
        {"RAW follows the sidecar", "b.CR2", 3, 6, 3},
        {"RAW with the same value: none", "c.nef", 6, 6, std::nullopt},
        {"JPEG with the same value: none", "d.jpg", 6, 6, std::nullopt},
        {"upright JPEG follows the sidecar", "e.JPG", 8, 1, 8},
        {"no sidecar: none", "f.dng", 0, 1, std::nullopt},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString photo = dir.file(QString::fromUtf8(row.photo));
        if (row.sidecar) {
            ASSERT_TRUE(RatingStore::writeOrientation(row.sidecar, photo));
        }
        EXPECT_EQ(RatingStore::sidecarOrientation(photo, row.fileOrientation), row.result);
    }
}

TEST(RatingStore, OnlineOnlySidecarGivesNoOverrideAndIsNotFetched)
{
    TempDir dir;
    const QString photo = dir.file(QStringLiteral("c.CR2"));
    const QString sidecar = dir.file(QStringLiteral("c.xmp"));
    // A sparse file with a size and no blocks is what a sync client's placeholder looks like.
    ASSERT_TRUE(writeBytes(sidecar, QByteArray()));
    ASSERT_EQ(::truncate(QFile::encodeName(sidecar).constData(), 2 * 1024 * 1024), 0);
    EXPECT_EQ(RatingStore::sidecarOrientation(photo, 1), std::nullopt);

    struct stat st {
    };

    ASSERT_EQ(::lstat(QFile::encodeName(sidecar).constData(), &st), 0);
    EXPECT_EQ(st.st_blocks, 0);
}

TEST(RatingStore, SidecarsOfExiftoolReadAndStayValidAfterANewRating)
{
    const QString tool = exiftool();
    if (tool.isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    TempDir dir;

    const struct {
        const char *rule;
        QStringList args;
        int before;
    } rows[] = {
        {"element form (default)", {QStringLiteral("-XMP-xmp:Rating=3"), QStringLiteral("-XMP-dc:Title=t")}, 3},
        {"single-quoted shorthand",
            {QStringLiteral("-api"),
                QStringLiteral("Compact=Shorthand"),
                QStringLiteral("-XMP-xmp:Rating=2"),
                QStringLiteral("-XMP-dc:Title=t")},
            2},
        {"no rating yet, other namespaces only", {QStringLiteral("-XMP-dc:Title=t")}, 0},
    };

    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString photo = dir.file(QStringLiteral("S%1.CR2").arg(++n));
        const QString sidecar = RatingStore::sidecarPath(photo);
        run(tool, QStringList{QStringLiteral("-q"), QStringLiteral("-o"), sidecar} + row.args);
        ASSERT_TRUE(QFile::exists(sidecar));
        EXPECT_EQ(RatingStore::read(sidecar).value_or(0), row.before);
        ASSERT_TRUE(RatingStore::write(5, photo));
        EXPECT_EQ(RatingStore::read(sidecar), 5);
        EXPECT_EQ(xmlError(QString::fromUtf8(readBytes(sidecar))), QString());
        EXPECT_EQ(run(tool, {QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"), sidecar}), QStringLiteral("5"));
        EXPECT_EQ(run(tool, {QStringLiteral("-s3"), QStringLiteral("-XMP-dc:Title"), sidecar}), QStringLiteral("t"));
    }

    // A fresh packet is read by exiftool as written.
    const QString photo = dir.file(QStringLiteral("F.jpg"));
    ASSERT_TRUE(RatingStore::write(3, photo));
    EXPECT_EQ(run(tool, {QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"), RatingStore::sidecarPath(photo)}),
        QStringLiteral("3"));
}

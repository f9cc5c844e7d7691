/*
 * Tests RatingStore, which reads and writes a photo's rating and orientation in an XMP sidecar
 * beside the photo, and QuickRating, a scan of the raw bytes that can answer without the XML
 * reader. Text-only tests cover sidecar naming, how rating text becomes a number, finding
 * xmp:Rating by namespace in each form other tools write, and edits that change only the value.
 * File tests cover fresh packets, refusals that leave a file untouched, paths that cannot be
 * replaced, the size limit, reading by a folder descriptor, batched writes, and undo through Edit
 * records. A mutation test holds the byte scan to the XML reader's answers, and xmllint and
 * exiftool, where installed, confirm that the results stay readable.
 */
#include "metadata/RatingStore.h"

#include "TestSupport.h"
#include "metadata/QuickRating.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quorl;
using quorl::test::readBytes;
using quorl::test::TempDir;
using quorl::test::writeBytes;

namespace
{

// The opening every packet below starts with: the xmpmeta and rdf:RDF elements with their
// namespaces, left open. Callers append the description and the closing tags.
const char *const kPacketHead = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Quorl\">\n"
                                " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";

// The exact text write produces when no sidecar exists. Tests compare bytes against it, so
// whitespace, attribute order and the final newline all matter.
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

// A packet whose rdf:Description has these attributes and content, with rdf and xmp declared on it.
QString packet(const QString &attributes, const QString &content = {})
{
    // Content that is empty self-closes the description; otherwise the content goes between its
    // tags. For example, packet(" xmp:Rating=\"3\"") ends the description with xmp:Rating="3"/>.
    return QString::fromUtf8(kPacketHead)
        + QStringLiteral("  <rdf:Description rdf:about=\"\"\n    "
                         "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"")
        + attributes
        + (content.isEmpty() ? QStringLiteral("/>") : QLatin1Char('>') + content + QStringLiteral("</rdf:Description>"))
        + QStringLiteral("\n </rdf:RDF>\n</x:xmpmeta>\n");
}

// What xmllint, a second XML reader, says of the text: empty when it is well-formed with every prefix
// declared. A test without xmllint installed gets empty too.
QString xmllintErrors(const QString &text)
{
    // Looked up on PATH at each call. When xmllint is absent the check passes, rather than failing
    // every row.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // '-' makes xmllint read the document from stdin, and --noout makes it print only errors.
    // Merged channels put those errors into readAll.
    p.start(tool, {QStringLiteral("--noout"), QStringLiteral("-")});
    p.write(text.toUtf8());
    p.closeWriteChannel();
    // Waits up to 30 s for xmllint to finish.
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAll()).trimmed();
    // Gives empty only for exit code 0 with no output. A failing run that printed nothing still
    // returns "exit code", so it differs from success.
    return p.exitCode() == 0 && out.isEmpty() ? QString() : out.isEmpty() ? QStringLiteral("exit code") : out;
}

// A well-formed, namespace-correct XML document (what every other XMP reader needs).
QString xmlError(const QString &text)
{
    // QXmlStreamReader checks well-formedness and namespace prefixes as it reads. Reading to the
    // end surfaces the first error; with none the result is empty.
    QXmlStreamReader reader(text);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

} // namespace

TEST(RatingStore, SidecarSitsNextToThePhotoWithItsExtensionReplaced)
{
    // Only the text after the last dot in the file name is replaced, so /p/a.b.jpg becomes
    // /p/a.b.xmp. The dot in /p.d is in the folder and does not count.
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

TEST(RatingStore, ReadsRatingsAsTheRealNumbersXmpMakesThem)
{
    // ratingValue reads the text as a real number, rounds it and clamps it to 0..5. So 2.5 gives
    // 3, -1 gives 0, 7 gives 5 and 4e0 gives 4. Text that is no finite number gives nullopt, which
    // keeps junk apart from an explicit 0.
    const struct {
        const char *rule, *stored;
        std::optional<int> rating;
    } rows[] = {
        {"integer", "3", 3},
        {"zero", "0", 0},
        {"real number other tools write", "3.0", 3},
        {"rounded as a number", "2.5", 3},
        {"white space around", " 4 ", 4},
        {"rejected mark of other tools shows unrated", "-1", 0},
        {"above 5 clamped", "7", 5},
        {"huge clamped", "99999999999999", 5},
        {"exponent", "4e0", 4},
        {"junk", "high", std::nullopt},
        {"empty", "", std::nullopt},
        {"not a finite number", "nan", std::nullopt},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(RatingStore::ratingValue(QString::fromUtf8(row.stored)), row.rating);
    }
}

TEST(RatingStore, FindsTheRatingByItsNamespaceInEveryFormOtherToolsWrite)
{
    // A rating is matched by the namespace URI bound to its prefix, and by the whole local name
    // Rating. When several are present, the last in document order counts, and one cut off before
    // its end tag is skipped.
    const struct {
        const char *rule;
        QString text;
        std::optional<int> rating;
    } rows[] = {
        {"attribute", packet(R"( xmp:Rating="3")"), 3},
        {"single-quoted attribute (exiftool shorthand)", packet(" xmp:Rating='2'"), 2},
        {"white space around =", packet(" xmp:Rating \n=\t\"4\""), 4},
        {"element with white space and line breaks", packet("", "<xmp:Rating>\n  4 \n</xmp:Rating>"), 4},
        {"element with an attribute", packet("", R"(<xmp:Rating rdf:datatype="x">3</xmp:Rating>)"), 3},
        {"element with a line break in its tag", packet("", "<xmp:Rating\n>3</xmp:Rating\n>"), 3},
        {"character reference", packet(" xmp:Rating=\"&#51;\""), 3},
        // Other tools read the last of two, so Quorl does too.
        {"the last in document order wins", packet(R"( xmp:Rating="1")", "<xmp:Rating>5</xmp:Rating>"), 5},
        {"the last of two descriptions wins", packet(R"( xmp:Rating="4")", R"(<rdf:Description xmp:Rating="2"/>)"), 2},
        {"a rating cut off at its end tag counts for nothing",
            packet(R"( xmp:Rating="4")", "<xmp:Rating>5</xmp:Rat"),
            4},
        {"any prefix bound to the namespace", packet(R"( xmlns:xap="http://ns.adobe.com/xap/1.0/" xap:Rating="2")"), 2},
        {"the prefix bound to another namespace is another property",
            QStringLiteral("<d xmlns:xmp=\"urn:other\" xmp:Rating=\"3\"/>"),
            std::nullopt},
        {"undeclared prefix: not XML, no rating", QStringLiteral("<d xmp:Rating=\"3\"/>"), std::nullopt},
        {"a longer local name is another property", packet(R"( xmp:RatingPercent="60")"), std::nullopt},
        {"self-closed element holds none", packet("", "<xmp:Rating/>"), std::nullopt},
        {"no rating", packet(""), std::nullopt},
        {"empty text", QString(), std::nullopt},
    };

    // Each row goes through both readRating on the text and readRatingBytes on its UTF-8 bytes, so
    // the two must agree on every form.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(RatingStore::readRating(row.text), row.rating);
        EXPECT_EQ(RatingStore::readRatingBytes(row.text.toUtf8()), row.rating);
    }
}

namespace
{

// What the XML reader makes of a sidecar's bytes: the answer the quick reading must give whenever it answers.
std::optional<int> viaXmlReader(QByteArrayView bytes)
{
    // ConvertInitialBom drops a leading byte-order mark, as in the Adobe sample. Any invalid UTF-8
    // makes this reference answer nullopt, and the byte reading is held to the same.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? std::nullopt : RatingStore::readRating(text);
}

// Sidecars as cameras' companions and raw converters write them.
const QByteArray kToolSidecars[] = {
    // exiv2 (darktable, digiKam): the packet wrapper with a byte-order mark inside it, attributes
    "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"XMP Core 4.4.0-Exiv2\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\"\n"
    "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
    "    xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"\n"
    "   xmp:CreatorTool=\"darktable 4.2.1\"\n"
    "   xmp:Rating=\"3\"\n"
    "   tiff:Orientation=\"1\"/>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end=\"w\"?>\n",
    // darktable: an XML declaration, history elements after the rating
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"XMP Core 4.4.0-Exiv2\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\"\n"
    "    xmlns:exif=\"http://ns.adobe.com/exif/1.0/\"\n"
    "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
    "    xmlns:darktable=\"http://darktable.sf.net/\"\n"
    "   exif:DateTimeOriginal=\"2024:06:15 07:30:00\"\n"
    "   xmp:Rating=\"1\"\n"
    "   darktable:history_end=\"0\">\n"
    "   <darktable:masks_history>\n"
    "    <rdf:Seq/>\n"
    "   </darktable:masks_history>\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n",
    // exiftool: single quotes, the rating as an element in a second description, text beyond ASCII
    "<?xpacket begin='\xef\xbb\xbf' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
    "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='Image::ExifTool 12.57'>\n"
    "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n\n"
    " <rdf:Description rdf:about=''\n"
    "  xmlns:dc='http://purl.org/dc/elements/1.1/'>\n"
    "  <dc:title>\n"
    "   <rdf:Alt>\n"
    "    <rdf:li xml:lang='x-default'>S\xc3\xa9"
    "ance \xe2\x80\x94 \xe6\x9d\xb1\xe4\xba\xac</rdf:li>\n"
    "   </rdf:Alt>\n"
    "  </dc:title>\n"
    " </rdf:Description>\n\n"
    " <rdf:Description rdf:about=''\n"
    "  xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
    "  <xmp:Rating>4</xmp:Rating>\n"
    " </rdf:Description>\n"
    "</rdf:RDF>\n"
    "</x:xmpmeta>\n"
    "<?xpacket end='w'?>",
    // Adobe: a byte-order mark before everything, a default namespace, the rating after other properties
    "\xef\xbb\xbf<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Adobe XMP Core 7.0-c000 1.000000\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\" xmlns=\"urn:default\"\n"
    "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
    "    xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\"\n"
    "   xmp:ModifyDate=\"2024-06-15T07:30:00+02:00\"\n"
    "   crs:Version=\"15.0\"\n"
    "   xmp:Rating=\"5\">\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n",
    // A declaration with every part, the rating as an element right in the root
    "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>"
    "<xmp:Rating xmlns:xmp='http://ns.adobe.com/xap/1.0/'> 2 </xmp:Rating>",
    // Two tools' ratings in one file: an attribute, then an element in a later description
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Rating=\"5\"/>\n"
    "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
    "   <xmp:Rating>2</xmp:Rating>\n"
    "  </rdf:Description>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n",
    // No rating at all
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmp:Label=\"Rating\"/>\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>\n",
};

} // namespace

TEST(RatingStore, TheQuickReadingAnswersOnlyWhatTheXmlReaderAnswers)
{
    // Every byte removed in turn, and each of these inserted before every byte: markup, quotes, names,
    // white space the reader changes, references, control and non-characters, bytes that are not UTF-8.
    const QByteArray inserts[] = {"<",
        ">",
        "&",
        "\"",
        "'",
        "=",
        ":",
        "/",
        "?",
        "!",
        " ",
        "\r",
        "\t",
        "x",
        "]]>",
        "--",
        QByteArray(1, '\0'),
        "\x7f",
        "\xc2\x85",
        "\xef\xbf\xbe",
        "\xef\xbb\xbf",
        "\xff",
        "\xc0\xaf",
        "\xed\xa0\x80",
        "\xe2\x82"};
    // Each sample is changed in three ways at every offset: cut there, one byte removed, and each
    // insert placed before that byte. Every result must read the same through readRatingBytes as
    // through the XML reader.
    for (const QByteArray &sidecar : kToolSidecars) {
        // Names the sample by its first 40 bytes in any failure.
        SCOPED_TRACE(sidecar.left(40).toStdString());
        // As written, each is answered without the XML reader.
        const QByteArrayView body = sidecar.startsWith("\xef\xbb\xbf") ? QByteArrayView(sidecar).sliced(3) : sidecar;
        // QuickRating is given the bytes without a leading mark. Outcome unsure would mean it
        // declined to answer; each sample as written must get a definite answer from the scan.
        EXPECT_NE(QuickRating::find(body).outcome, QuickRating::Outcome::unsure);
        // The full read of the original bytes, mark included, must match the XML reader.
        EXPECT_EQ(RatingStore::readRatingBytes(sidecar), viaXmlReader(sidecar));

        // Keeps at most 10 disagreements, each as the percent-encoded change and its offset, so a
        // failure shows where without listing thousands of cases.
        QStringList disagreements;
        auto check = [&](const QByteArray &bytes, const QByteArray &change, qsizetype at) {
            const std::optional<int> expected = viaXmlReader(bytes);
            if (RatingStore::readRatingBytes(bytes) != expected && disagreements.size() < 10)
                disagreements.append(
                    QStringLiteral("%1 at %2").arg(QString::fromLatin1(change.toPercentEncoding())).arg(at));
        };
        // For a sample of n bytes this checks n cuts, n removals and 25·n insertions (there are 25
        // inserts).
        for (qsizetype at = 0; at < sidecar.size(); ++at) {
            // left(at) runs through every prefix, from empty at offset 0 to one byte short of the
            // whole.
            check(sidecar.left(at), "cut", at);
            check(QByteArray(sidecar).remove(at, 1), "removed", at);
            for (const QByteArray &insert : inserts)
                check(QByteArray(sidecar).insert(at, insert), insert, at);
        }
        EXPECT_EQ(disagreements, QStringList());
    }
}

TEST(RatingStore, EditsOnlyTheValueAndInsertsWithADeclarationInScope)
{
    const QString head = QString::fromUtf8(kPacketHead);
    const QString tail = QStringLiteral(" </rdf:RDF>\n</x:xmpmeta>\n");
    const QString xmpNs = QStringLiteral("xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"");

    // When placed is true, only the value changes. A missing declaration is added with the rating
    // at the front of the description's attributes, and xmp bound to another URI gets a free
    // prefix, xmp1. When placed is false, the text must come back as it was.
    const struct {
        const char *rule;
        QString text;
        int rating;
        bool placed;
        QString expected;
    } rows[] = {
        {"attribute value replaced, the rest kept",
            packet(" xmp:Rating = \"-1\""),
            4,
            true,
            packet(" xmp:Rating = \"4\"")},
        {"single quotes kept",
            packet(" xmp:Rating='2' xmp:Label='y'"),
            5,
            true,
            packet(" xmp:Rating='5' xmp:Label='y'")},
        {"element content replaced whole",
            packet("", "\n  <xmp:Rating>\n 4 \n</xmp:Rating>\n"),
            2,
            true,
            packet("", "\n  <xmp:Rating>2</xmp:Rating>\n")},
        {"element with attributes and a spaced tag",
            packet("", "<xmp:Rating rdf:datatype=\"x\"\n>3</xmp:Rating\n>"),
            1,
            true,
            packet("", "<xmp:Rating rdf:datatype=\"x\"\n>1</xmp:Rating\n>")},
        {"self-closed element gets content",
            packet("", "<xmp:Rating/>"),
            3,
            true,
            packet("", "<xmp:Rating>3</xmp:Rating>")},
        {"both forms: both, so that every tool reads the new value",
            packet(" xmp:Rating=\"1\"", "<xmp:Rating>5</xmp:Rating>"),
            3,
            true,
            packet(" xmp:Rating=\"3\"", "<xmp:Rating>3</xmp:Rating>")},
        {"two ratings, one with no place for a value: refused",
            packet(" xmp:Rating=\"1\"", "<xmp:Rating><rdf:Alt/></xmp:Rating>"),
            3,
            false,
            {}},
        {"junk value replaced, not duplicated", packet(" xmp:Rating=\"high\""), 1, true, packet(" xmp:Rating=\"1\"")},
        {"rating 0 written as the digit", packet(" xmp:Rating=\"3\""), 0, true, packet(" xmp:Rating=\"0\"")},
        {"declared namespace: only the rating inserted",
            head + "  <rdf:Description rdf:about=\"\" " + xmpNs + "/>\n" + tail,
            3,
            true,
            head + "  <rdf:Description xmp:Rating=\"3\" rdf:about=\"\" " + xmpNs + "/>\n" + tail},
        {"spaced declaration is a declaration: no second one",
            head + "  <rdf:Description xmlns:xmp =\"http://ns.adobe.com/xap/1.0/\"/>\n" + tail,
            3,
            true,
            head + "  <rdf:Description xmp:Rating=\"3\" xmlns:xmp =\"http://ns.adobe.com/xap/1.0/\"/>\n" + tail},
        {"declaration on an enclosing element counts",
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" " + xmpNs
                + "><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description/></rdf:RDF>"
                  "</x:xmpmeta>",
            2,
            true,
            "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" " + xmpNs
                + "><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                  "xmp:Rating=\"2\"/></rdf:RDF></x:xmpmeta>"},
        {"declaration text inside another attribute's value is no declaration",
            head + "  <rdf:Description rdf:about=\"xmlns:xmp='http://ns.adobe.com/xap/1.0/'\"/>\n" + tail,
            3,
            true,
            head + "  <rdf:Description " + xmpNs
                + " xmp:Rating=\"3\" rdf:about=\"xmlns:xmp='http://ns.adobe.com/xap/1.0/'\"/>\n" + tail},
        {"declaration text in a comment is no declaration",
            head + "  <!-- xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" -->\n  <rdf:Description/>\n" + tail,
            3,
            true,
            head + "  <!-- xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" -->\n  <rdf:Description " + xmpNs
                + " xmp:Rating=\"3\"/>\n" + tail},
        {"namespace declared only on a later element is declared again here",
            head + "  <rdf:Description/><rdf:Description " + xmpNs + " xmp:Label=\"x\"/>\n" + tail,
            3,
            true,
            head + "  <rdf:Description " + xmpNs + " xmp:Rating=\"3\"/><rdf:Description " + xmpNs
                + " xmp:Label=\"x\"/>\n" + tail},
        {"prefix xmp bound to another namespace: a free prefix is declared",
            head + "  <rdf:Description xmlns:xmp=\"urn:other\" xmp:Rating=\"9\"/>\n" + tail,
            3,
            true,
            head
                + "  <rdf:Description xmlns:xmp1=\"http://ns.adobe.com/xap/1.0/\" xmp1:Rating=\"3\" "
                  "xmlns:xmp=\"urn:other\" xmp:Rating=\"9\"/>\n"
                + tail},
        {"element with child elements: no place", packet("", "<xmp:Rating><rdf:Alt/></xmp:Rating>"), 3, false, {}},
        {"no rdf:Description: unchanged", QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>"), 3, false, {}},
        {"truncated after the description: unchanged", head + "  <rdf:Description rdf:about=\"\">", 3, false, {}},
        {"undeclared prefix: unchanged", QStringLiteral("<rdf:Description xmp:Rating=\"1\"/>"), 3, false, {}},
        {"a longer element name is not a description", head + "<rdf:Descriptions/>" + tail, 3, false, {}},
        {"a document type (no XMP has one): unchanged",
            "<!DOCTYPE d [<!ENTITY e \"1\">]>" + packet(" xmp:Rating=\"&e;\""),
            3,
            false,
            {}},
        {"empty text: unchanged", QString(), 3, false, {}},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        // Starts placed at the opposite of the expected value, so the check shows that updating
        // actually set it.
        bool placed = !row.placed;
        const QString out = RatingStore::updating(row.text, row.rating, &placed);
        // A refused edit must return its input unchanged.
        EXPECT_EQ(out, row.placed ? row.expected : row.text);
        EXPECT_EQ(placed, row.placed);
        if (row.placed) {
            // Each placed result must read back as the new rating and pass xmllint's
            // well-formedness and namespace checks.
            EXPECT_EQ(RatingStore::readRating(out), row.rating);
            EXPECT_EQ(xmllintErrors(out), QString());
        }
    }
}

TEST(RatingStore, WritesAFreshMinimalPacketWhenThereIsNoSidecar)
{
    TempDir dir;
    // Rating 0 is written as a value too: the new sidecar reads back 0 rather than nullopt.
    for (int rating : {3, 0}) {
        SCOPED_TRACE(rating);
        const QString photo = dir.file(QStringLiteral("IMG_%1.CR2").arg(rating));
        // write returns an optional Edit, so ASSERT_TRUE checks that it succeeded.
        ASSERT_TRUE(RatingStore::write(rating, photo));
        const QString sidecar = dir.file(QStringLiteral("IMG_%1.xmp").arg(rating));
        EXPECT_EQ(QString::fromUtf8(readBytes(sidecar)), fresh(rating));
        EXPECT_EQ(RatingStore::read(sidecar), rating);
        // Confirms that the expected fresh packet is itself namespace-correct XML.
        EXPECT_EQ(xmlError(fresh(rating)), QString());
    }
}

TEST(RatingStore, WriteLeavesASidecarWithNoPlaceForARatingAsItWas)
{
    TempDir dir;

    // None of these contents offers a description to hold a rating, or they are not UTF-8. Both
    // write and writeOrientation must refuse, and the file must keep its exact bytes.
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
        // Every row uses the same photo and sidecar, so each row overwrites the previous row's
        // content first.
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
    // A directory named A.xmp makes both write and writeOrientation fail.
    EXPECT_FALSE(RatingStore::write(3, dir.file(QStringLiteral("A.jpg"))));
    EXPECT_FALSE(RatingStore::writeOrientation(3, dir.file(QStringLiteral("A.jpg"))));
    // A missing folder.
    EXPECT_FALSE(RatingStore::write(3, dir.file(QStringLiteral("gone/B.jpg"))));
    // A FIFO where the sidecar belongs is neither waited on nor replaced.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("C.xmp"))).constData(), 0600), 0);
    // A blocking open of a FIFO for reading waits for a writer, so a read that opened it that way
    // would hang the test here.
    EXPECT_EQ(RatingStore::read(dir.file(QStringLiteral("C.xmp"))), std::nullopt);
    EXPECT_FALSE(RatingStore::write(3, dir.file(QStringLiteral("C.jpg"))));
    // C.CR2 maps to the same C.xmp FIFO, and it gives no orientation override.
    EXPECT_EQ(RatingStore::sidecarOrientation(dir.file(QStringLiteral("C.CR2")), 1), std::nullopt);
}

TEST(RatingStore, WriteKeepsEverythingElseByteForByte)
{
    TempDir dir;
    // A byte-order mark, another tool's properties and padding all survive a rating change.
    const QByteArray before = "\xEF\xBB\xBF<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n<rdf:RDF xmlns:rdf='r'>\n"
                              " <rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'\n"
                              "  xmlns:dc='http://purl.org/dc/elements/1.1/' xmp:Label='Red' xmp:Rating='1'>\n  "
                              "<dc:subject>caf\xC3\xA9</dc:subject>\n"
                              " </rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n       \n";
    // The only expected difference is the one value. The leading mark, the single quotes, the
    // other properties and the trailing spaces all stay.
    QByteArray after = before;
    after.replace("xmp:Rating='1'", "xmp:Rating='5'");
    const QString photo = dir.file(QStringLiteral("X.NEF"));
    ASSERT_TRUE(writeBytes(dir.file(QStringLiteral("X.xmp")), before));
    ASSERT_TRUE(RatingStore::write(5, photo));
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("X.xmp"))), after);
}

TEST(RatingStore, ReadsOrientationsOfOneDigitOneToEight)
{
    // Declares the tiff namespace on the description. Without it the rows would have an undeclared
    // prefix, which the last row shows counts for nothing.
    const QString tiffNs = QStringLiteral(" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\"");

    // Only a single digit from 1 to 8 counts as an orientation, so 0, 9, 10 and -6 all give
    // nullopt.
    const struct {
        const char *rule;
        QString text;
        std::optional<int> orientation;
    } rows[] = {
        {"attribute", packet(tiffNs + " tiff:Orientation=\"6\""), 6},
        {"single-quoted attribute", packet(tiffNs + " tiff:Orientation='8'"), 8},
        {"element with white space", packet(tiffNs, "<tiff:Orientation>\n 3 </tiff:Orientation>"), 3},
        {"element with an attribute", packet(tiffNs, "<tiff:Orientation a=\"b\">3</tiff:Orientation>"), 3},
        {"two digits are no orientation", packet(tiffNs + " tiff:Orientation=\"10\""), std::nullopt},
        {"0 is no orientation", packet(tiffNs + " tiff:Orientation=\"0\""), std::nullopt},
        {"9 is no orientation", packet(tiffNs, "<tiff:Orientation>9</tiff:Orientation>"), std::nullopt},
        {"signed is no orientation", packet(tiffNs + " tiff:Orientation=\"-6\""), std::nullopt},
        {"undeclared prefix is no orientation", QStringLiteral("<d tiff:Orientation=\"6\"/>"), std::nullopt},
    };

    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(RatingStore::readOrientationText(row.text), row.orientation);
    }
}

TEST(RatingStore, WritesOrientationIntoAFreshBaseOrInPlace)
{
    TempDir dir;
    const QString photo = dir.file(QStringLiteral("R.CR2"));
    // With no sidecar, writeOrientation builds a base packet with the tiff declaration and value
    // placed before rdf:about. Unlike fresh(), it ends without a final newline.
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
    const QByteArray element = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                               "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
                               "xmlns:tiff='http://ns.adobe.com/tiff/1.0/'><tiff:Orientation>10</tiff:Orientation>"
                               "</rdf:Description></rdf:RDF></x:xmpmeta>";
    // The element holding the invalid 10 is edited in place. The expected bytes differ only in
    // >10< becoming >3<.
    ASSERT_TRUE(writeBytes(sidecar, element));
    ASSERT_TRUE(RatingStore::writeOrientation(3, photo));
    EXPECT_EQ(readBytes(sidecar), QByteArray(element).replace(">10<", ">3<"));
}

TEST(RatingStore, SidecarOrientationOverridesOnlyWhereTheDecoderShouldFollowIt)
{
    TempDir dir;

    // sidecarOrientation gives the sidecar's value only when it differs from fileOrientation and
    // the decoder should follow it. A JPEG turned by its own tag (6) keeps that tag; a RAW, or an
    // upright JPEG (1), takes the sidecar's value.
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
        // Each row has its own photo name, so every row writes and reads its own sidecar.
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
    // Extends the empty file to 2 MiB without writing any data, leaving a size with no blocks
    // allocated.
    ASSERT_EQ(::truncate(QFile::encodeName(sidecar).constData(), 2 * 1024 * 1024), 0);
    EXPECT_EQ(RatingStore::sidecarOrientation(photo, 1), std::nullopt);

    struct stat st {
    };

    // After the call the file must still have no blocks, as the test's name asks of a placeholder
    // that is not fetched.
    ASSERT_EQ(::lstat(QFile::encodeName(sidecar).constData(), &st), 0);
    EXPECT_EQ(st.st_blocks, 0);
}

TEST(RatingStore, SidecarsOfExiftoolReadAndStayValidAfterANewRating)
{
    // Skips the whole test when exiftool is not installed, since every row needs it to make the
    // sidecar.
    if (!test::Exiftool::isInstalled())
        GTEST_SKIP() << "exiftool is not installed";
    test::Exiftool tool;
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
        // exiftool writes a new XMP sidecar to the -o path, with only the tags the row gives.
        tool.run(QStringList{QStringLiteral("-q"), QStringLiteral("-o"), sidecar} + row.args);
        ASSERT_TRUE(QFile::exists(sidecar));
        // value_or(0) treats no rating as 0, which is the third row's expected value.
        EXPECT_EQ(RatingStore::read(sidecar).value_or(0), row.before);
        ASSERT_TRUE(RatingStore::write(5, photo));
        EXPECT_EQ(RatingStore::read(sidecar), 5);
        EXPECT_EQ(xmlError(QString::fromUtf8(readBytes(sidecar))), QString());
        // -s3 prints only the value, so exiftool must read exactly 5 after the edit.
        EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"), sidecar}), QStringLiteral("5"));
        // The title, in another namespace, must survive the rating edit.
        EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-XMP-dc:Title"), sidecar}), QStringLiteral("t"));
    }

    // A fresh packet is read by exiftool as written.
    const QString photo = dir.file(QStringLiteral("F.jpg"));
    ASSERT_TRUE(RatingStore::write(3, photo));
    EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"), RatingStore::sidecarPath(photo)}),
        QStringLiteral("3"));
}

TEST(RatingStore, UndoPutsBackExactlyWhatWasThere)
{
    TempDir dir;
    const QString other = QStringLiteral(" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:format=\"x\"");

    const struct {
        const char *rule;
        std::optional<QByteArray> before; // none: no sidecar
        int shown;
    } rows[] = {
        {"no sidecar: none again", std::nullopt, 0},
        {"real number kept as written", packet(" xmp:Rating=\"3.0\"").toUtf8(), 3},
        {"rejected mark kept", packet(" xmp:Rating='-1'").toUtf8(), 0},
        {"element with white space kept", packet("", "<xmp:Rating>\n 2 </xmp:Rating>").toUtf8(), 2},
        {"self-closed element kept", packet("", "<xmp:Rating/>").toUtf8(), 0},
        {"both of two ratings kept", packet(" xmp:Rating=\"1\"", "<xmp:Rating>4</xmp:Rating>").toUtf8(), 4},
        {"no rating: attribute removed again", packet(other).toUtf8(), 0},
        {"no rating nor namespace: declaration removed too",
            QString::fromUtf8(kPacketHead).append("  <rdf:Description/>\n </rdf:RDF>\n</x:xmpmeta>\n").toUtf8(),
            0},
    };

    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString photo = dir.file(QStringLiteral("U%1.jpg").arg(++n));
        const QString sidecar = RatingStore::sidecarPath(photo);
        if (row.before) {
            ASSERT_TRUE(writeBytes(sidecar, *row.before));
            EXPECT_EQ(RatingStore::read(sidecar).value_or(0), row.shown);
        }
        // The Edit records what was there before the write. restore uses it to put those bytes
        // back, or to remove a sidecar the write created.
        const std::optional<RatingStore::Edit> edit = RatingStore::write(5, photo);
        ASSERT_TRUE(edit);
        EXPECT_EQ(RatingStore::read(sidecar), 5);
        ASSERT_TRUE(RatingStore::restore(*edit, photo));
        if (row.before)
            EXPECT_EQ(readBytes(sidecar), *row.before);
        else
            EXPECT_FALSE(QFile::exists(sidecar));
    }

    // A sidecar the rating made that has since gained an orientation stays, without the rating.
    const QString photo = dir.file(QStringLiteral("K.CR2"));
    // The sidecar made by this rating later gains an orientation. Restoring takes out the rating
    // but keeps the file and its orientation.
    const std::optional<RatingStore::Edit> edit = RatingStore::write(4, photo);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(RatingStore::writeOrientation(6, photo));
    ASSERT_TRUE(RatingStore::restore(*edit, photo));
    EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(photo)), std::nullopt);
    EXPECT_EQ(RatingStore::readOrientation(RatingStore::sidecarPath(photo)), 6);
}

// Many ratings at once share their flushes and give what one write at a time gives: each undo puts back
// exactly what was there, and two photos of one name, which share a sidecar, each read what the other wrote.
TEST(RatingStore, WritesInOneBatchActAsWritesOneByOne)
{
    TempDir dir;
    // An empty string means that photo has no sidecar before the batch.
    const QStringList befores{QString(), packet(" xmp:Rating=\"3.0\""), packet("", "<xmp:Rating>\n 2 </xmp:Rating>")};
    QList<RatingStore::Change> writes;
    for (qsizetype i = 0; i < befores.size(); ++i) {
        const QString photo = dir.file(QStringLiteral("B%1.jpg").arg(i));
        if (!befores[i].isEmpty()) {
            ASSERT_TRUE(writeBytes(RatingStore::sidecarPath(photo), befores[i].toUtf8()));
        }
        // A plain write leaves the third member empty. The undos built below carry the Edit there
        // instead, with rating 0.
        writes.append({photo, 5, std::nullopt});
    }
    // Pair.jpg and Pair.png share one sidecar. The JPEG writes 2 first, and the PNG then writes 4
    // over it.
    const QString jpeg = dir.file(QStringLiteral("Pair.jpg"));
    const QString png = dir.file(QStringLiteral("Pair.png"));
    writes.append({jpeg, 2, std::nullopt});
    writes.append({png, 4, std::nullopt});

    // writeAll returns one result per change, in the same order.
    const QList<RatingStore::Changed> written = RatingStore::writeAll(writes);
    ASSERT_EQ(written.size(), writes.size());
    QList<RatingStore::Change> undos;
    for (qsizetype i = 0; i < writes.size(); ++i) {
        ASSERT_TRUE(written[i].done && written[i].edit) << i;
        // prepend reverses the order, so the last write is undone first. The PNG's edit goes back
        // before the JPEG's, which finally removes the sidecar the JPEG created.
        undos.prepend({writes[i].photo, 0, written[i].edit});
    }
    for (qsizetype i = 0; i < befores.size(); ++i)
        EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(writes[i].photo)), 5) << i;
    EXPECT_EQ(RatingStore::read(RatingStore::sidecarPath(jpeg)), 4) << "the second write of the pair's sidecar";
    EXPECT_TRUE(written[3].edit->created);
    EXPECT_FALSE(written[4].edit->created) << "the second found the first's sidecar";

    // Taken back newest first, as an undo does.
    for (const RatingStore::Changed &undone : RatingStore::writeAll(undos))
        EXPECT_TRUE(undone.done);
    for (qsizetype i = 0; i < befores.size(); ++i) {
        const QString sidecar = RatingStore::sidecarPath(writes[i].photo);
        if (befores[i].isEmpty())
            EXPECT_FALSE(QFile::exists(sidecar));
        else
            EXPECT_EQ(readBytes(sidecar), befores[i].toUtf8());
    }
    EXPECT_FALSE(QFile::exists(RatingStore::sidecarPath(jpeg)));
    // No file with quorl in its name, hidden ones included, is left in the folder after the
    // batches.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("quorl")), QStringList());
}

TEST(RatingStore, RatingAndUndoLeaveExiftoolSidecarsByteIdentical)
{
    if (!test::Exiftool::isInstalled())
        GTEST_SKIP() << "exiftool is not installed";
    test::Exiftool tool;
    TempDir dir;

    const struct {
        const char *rule;
        QStringList args;
        int shown;
    } rows[] = {
        {"3.0 as an element", {QStringLiteral("-XMP-xmp:Rating=3.0")}, 3},
        {"-1 as shorthand",
            {QStringLiteral("-api"), QStringLiteral("Compact=Shorthand"), QStringLiteral("-XMP-xmp:Rating=-1")},
            0},
    };

    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString photo = dir.file(QStringLiteral("E%1.NEF").arg(++n));
        const QString sidecar = RatingStore::sidecarPath(photo);
        // exiftool writes 3.0 as an element, or -1 as a shorthand attribute, which shows as 0.
        tool.run(QStringList{QStringLiteral("-q"), QStringLiteral("-o"), sidecar} + row.args);
        const QByteArray before = readBytes(sidecar);
        ASSERT_FALSE(before.isEmpty());
        EXPECT_EQ(RatingStore::read(sidecar).value_or(0), row.shown);
        const std::optional<RatingStore::Edit> edit = RatingStore::write(5, photo);
        ASSERT_TRUE(edit);
        EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-XMP-xmp:Rating"), sidecar}), QStringLiteral("5"));
        ASSERT_TRUE(RatingStore::restore(*edit, photo));
        // After restore the file matches exiftool's bytes exactly, with the 3.0 or -1 kept as
        // written.
        EXPECT_EQ(readBytes(sidecar), before);
    }
}

TEST(RatingStore, OversizedSidecarReadsUnratedAndIsNeverRewritten)
{
    TempDir dir;
    const QString photo = dir.file(QStringLiteral("Big.jpg"));
    const QString sidecar = RatingStore::sidecarPath(photo);
    // A valid rating at the start, then padding past the limit: the size alone decides.
    QByteArray bytes = packet(" xmp:Rating=\"4\"").toUtf8();
    // Appends kMaxSidecarBytes spaces, which puts the file past the limit although its rating sits
    // near the start.
    bytes.append(QByteArray(RatingStore::kMaxSidecarBytes, ' '));
    ASSERT_TRUE(writeBytes(sidecar, bytes));
    EXPECT_EQ(RatingStore::read(sidecar), std::nullopt);
    EXPECT_FALSE(RatingStore::write(2, photo));
    EXPECT_FALSE(RatingStore::writeOrientation(2, photo));
    // The size is unchanged, so neither write touched the file.
    EXPECT_EQ(QFileInfo(sidecar).size(), bytes.size());
    EXPECT_EQ(RatingStore::read(sidecar), std::nullopt);

    // At the limit it is still a sidecar.
    bytes.truncate(RatingStore::kMaxSidecarBytes);
    ASSERT_TRUE(writeBytes(sidecar, bytes));
    EXPECT_EQ(RatingStore::read(sidecar), 4);
}

TEST(RatingStore, ReadingByNameInAnOpenFolderGivesWhatReadingByPathGives)
{
    TempDir dir;
    // A descriptor on the test folder, for readAt, which opens a name relative to it.
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    // The rating comes last, so that the whole file has to be read, whatever its size: around the one read
    // that takes most sidecars whole, and around the size limit.
    auto sized = [](qsizetype size) {
        // head is a packet whose xmp:Label value is left open, with its closing tags chopped off.
        // tail closes the label and adds the rating. The x filler makes the total exactly size, so
        // sized(16384) is 16384 bytes; sizes smaller than head plus tail give the bare pair.
        const QByteArray head = packet(QStringLiteral(" xmp:Label=\""))
                                    .toUtf8()
                                    .chopped(QByteArrayView("/>\n </rdf:RDF>\n</x:xmpmeta>\n").size());
        const QByteArray tail = "\" xmp:Rating=\"4\"/>\n </rdf:RDF>\n</x:xmpmeta>\n";
        return head + QByteArray(std::max<qsizetype>(0, size - head.size() - tail.size()), 'x') + tail;
    };

    const struct {
        const char *rule;
        QByteArray bytes;
        std::optional<int> rating;
    } rows[] = {
        {"small", sized(0), 4},
        {"one byte short of the first read", sized(16 * 1024 - 1), 4},
        {"exactly the first read", sized(16 * 1024), 4},
        {"one byte past the first read", sized(16 * 1024 + 1), 4},
        {"several reads", sized(100 * 1024), 4},
        {"at the size limit", sized(RatingStore::kMaxSidecarBytes), 4},
        {"past the size limit", sized(RatingStore::kMaxSidecarBytes + 1), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"not UTF-8", "xmp:Rating=\"3\" \xff\xfe", std::nullopt},
    };

    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.rule);
        const QString name = QStringLiteral("S%1.xmp").arg(++n);
        ASSERT_TRUE(writeBytes(dir.file(name), row.bytes));
        // Confirms the file has exactly the row's size, so the boundary rows test what their names
        // say.
        ASSERT_EQ(QFileInfo(dir.file(name)).size(), row.bytes.size());
        EXPECT_EQ(RatingStore::readAt(folder, QFile::encodeName(name).constData()), row.rating);
        EXPECT_EQ(RatingStore::read(dir.file(name)), row.rating);
    }
    // Both a missing name and a directory give nullopt.
    EXPECT_EQ(RatingStore::readAt(folder, "missing.xmp"), std::nullopt);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xmp")));
    EXPECT_EQ(RatingStore::readAt(folder, "folder.xmp"), std::nullopt);
    ::close(folder);
}

// Two tools each put a rating in one sidecar: Quorl shows the one other tools read (the last), and a new
// rating goes into both, so that every tool reads it.
TEST(RatingStore, ASidecarWithTwoRatingsIsReadAsOtherToolsReadItAndWrittenEverywhere)
{
    TempDir dir;
    const QByteArray two = "<?xpacket begin='\xef\xbb\xbf' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                           "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                           " <rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                           "  <rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'\n"
                           "   xmp:Rating='2'/>\n"
                           "  <rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
                           "   <xmp:Rating>5</xmp:Rating>\n"
                           "  </rdf:Description>\n"
                           " </rdf:RDF>\n"
                           "</x:xmpmeta>\n"
                           "<?xpacket end='w'?>\n";
    const QString photo = dir.file(QStringLiteral("TWO.NEF"));
    const QString sidecar = RatingStore::sidecarPath(photo);
    ASSERT_TRUE(writeBytes(sidecar, two));
    // Here the mark sits inside the xpacket, not at the very start, so the scan is given the bytes
    // whole.
    const QByteArrayView body = QByteArrayView(two);
    EXPECT_EQ(QuickRating::find(body).outcome, QuickRating::Outcome::found) << "answered without the XML reader";
    EXPECT_EQ(RatingStore::read(sidecar), 5);
    EXPECT_EQ(viaXmlReader(two), 5);
    int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(RatingStore::readAt(fd, "TWO.xmp"), 5);

    test::Exiftool tool;
    if (test::Exiftool::isInstalled()) {
        EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-XMP:Rating"), sidecar}), QStringLiteral("5"));
    }

    const std::optional<RatingStore::Edit> edit = RatingStore::write(3, photo);
    ASSERT_TRUE(edit);
    QByteArray expected = two;
    // Both the attribute and the element become 3. Every other byte stays, quotes and packet
    // wrapper included.
    expected.replace("xmp:Rating='2'", "xmp:Rating='3'").replace("<xmp:Rating>5<", "<xmp:Rating>3<");
    EXPECT_EQ(readBytes(sidecar), expected) << "both occurrences, and nothing else";
    EXPECT_EQ(RatingStore::read(sidecar), 3);
    EXPECT_EQ(RatingStore::readAt(fd, "TWO.xmp"), 3);
    EXPECT_EQ(viaXmlReader(readBytes(sidecar)), 3);
    if (test::Exiftool::isInstalled()) {
        EXPECT_EQ(tool.run({QStringLiteral("-s3"), QStringLiteral("-XMP:Rating"), sidecar}), QStringLiteral("3"));
        // Every occurrence exiftool lists holds the new value.
        EXPECT_EQ(tool.run({QStringLiteral("-a"), QStringLiteral("-s3"), QStringLiteral("-XMP:Rating"), sidecar}),
            QStringLiteral("3\n3"));
    }

    ASSERT_TRUE(RatingStore::restore(*edit, photo));
    // Restore puts back the two ratings, 2 and 5, byte for byte.
    EXPECT_EQ(readBytes(sidecar), two);
    ::close(fd);
    // The skip is reported last, so all the checks above still run without exiftool.
    if (!test::Exiftool::isInstalled())
        GTEST_SKIP() << "exiftool is not installed: its reading not compared";
}

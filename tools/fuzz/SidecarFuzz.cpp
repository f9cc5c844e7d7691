// Reads and edits arbitrary sidecar text. Checks: nothing crashes; the fast rating reader answers what the
// XML reader answers for the same bytes, or hands them to it; an edit that reports success reads back the
// value it wrote, with both readers; a refused edit leaves the text as it was; and text that libxml2 finds
// well-formed with every prefix declared stays so after an edit.

#include "metadata/QuickRating.h"
#include "metadata/RatingStore.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

using namespace quorl;

namespace
{

int g_xmlProblems = 0;

void countProblem(void *, xmlErrorPtr)
{
    ++g_xmlProblems;
}

// Well-formed, and no namespace error or warning: what another XMP reader needs.
bool cleanForLibxml2(const QByteArray &bytes)
{
    g_xmlProblems = 0;
    xmlSetStructuredErrorFunc(nullptr, countProblem);
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "sidecar.xmp", nullptr, XML_PARSE_NONET);
    const bool ok = doc != nullptr && g_xmlProblems == 0;
    xmlFreeDoc(doc);
    return ok;
}

std::string shown(const std::optional<int> &rating)
{
    return rating ? std::to_string(*rating) : std::string("none");
}

// The fast reader on the text's bytes against the XML reader on its text: a found value must be the one the
// XML reader gives, an absent rating one it does not find; unsure hands the text over and proves nothing.
void checkFastReader(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const QByteArrayView body =
        bytes.startsWith("\xef\xbb\xbf") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
    const QuickRating::Result quick = QuickRating::find(body);
    const std::optional<int> slow = RatingStore::readRating(text);
    std::optional<int> fast;
    switch (quick.outcome) {
    case QuickRating::Outcome::unsure:
        return;
    case QuickRating::Outcome::absent:
        break;
    case QuickRating::Outcome::found:
        fast = RatingStore::ratingValue(QString::fromUtf8(quick.value));
        break;
    }
    // Through the store's own byte reader too, which takes the fast answer when it has one.
    const std::optional<int> stored = RatingStore::readRatingBytes(QByteArrayView(bytes));
    if (fast != slow || stored != slow) {
        std::fprintf(stderr,
            "sidecar_fuzz: the fast reader says %s (%s), the XML reader %s, the store %s\n--- text\n%s\n",
            shown(fast).c_str(),
            quick.outcome == QuickRating::Outcome::found ? "found" : "absent",
            shown(slow).c_str(),
            shown(stored).c_str(),
            bytes.constData());
        std::abort();
    }
}

[[noreturn]] void fail(const char *what, const QString &before, const QString &after)
{
    std::fprintf(stderr,
        "sidecar_fuzz: %s\n--- before\n%s\n--- after\n%s\n",
        what,
        before.toUtf8().constData(),
        after.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Real sidecars are a few KB; the first byte picks the value and the property.
    if (size < 1 || size > 64 * 1024)
        return 0;
    const int choice = data[0];
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(QByteArrayView(data + 1, qsizetype(size - 1)));
    if (decoder.hasError())
        return 0; // the store refuses text that is not UTF-8 before it reaches the reader

    checkFastReader(text);
    (void)RatingStore::readOrientationText(text);

    const bool orientation = choice & 0x80;
    const int value = orientation ? 1 + (choice & 0x7f) % 8 : (choice & 0x7f) % 6;
    bool placed = false;
    const QString out = orientation ? RatingStore::updatingOrientation(text, value, &placed)
                                    : RatingStore::updating(text, value, &placed);
    if (!placed) {
        if (out != text)
            fail("a refused edit changed the text", text, out);
        return 0;
    }
    const std::optional<int> back = orientation ? RatingStore::readOrientationText(out) : RatingStore::readRating(out);
    if (back != value)
        fail("an edit that reported success does not read back", text, out);
    if (!orientation)
        checkFastReader(out);
    if (cleanForLibxml2(text.toUtf8()) && !cleanForLibxml2(out.toUtf8()))
        fail("an edit broke a well-formed, namespace-correct file", text, out);
    return 0;
}

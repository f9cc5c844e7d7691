// Reads and edits arbitrary sidecar text. Checks: nothing crashes; an edit that reports success reads back
// the value it wrote; a refused edit leaves the text as it was; and text that libxml2 finds well-formed
// with every prefix declared stays so after an edit.

#include "metadata/RatingStore.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

    (void)RatingStore::readRating(text);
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
    if (cleanForLibxml2(text.toUtf8()) && !cleanForLibxml2(out.toUtf8()))
        fail("an edit broke a well-formed, namespace-correct file", text, out);
    return 0;
}

#pragma once

// A sidecar's rating straight from its bytes, for loading folders of thousands of sidecars. It follows the
// plain XML that cameras' and raw converters' sidecars are written in, and gives up (unsure) on anything
// else: entities, comments, DTDs, unusual names or characters, anything malformed. Whatever it does answer
// is what RatingStore's XML reader answers for the same text; unsure is answered by that reader.

#include <QByteArrayView>

namespace quorl::QuickRating
{

enum class Outcome {
    found, // value holds the property's text (attribute value or element content), still to be parsed
    absent, // the text holds no rating the XML reader would report
    unsure, // ask the XML reader
};

struct Result {
    Outcome outcome = Outcome::unsure;
    QByteArrayView value;
};

// The last xmp:Rating in document order (as attribute or element, by namespace) in UTF-8 bytes, a byte-order mark
// already taken off. The bytes must be valid UTF-8.
Result find(QByteArrayView utf8);

} // namespace quorl::QuickRating

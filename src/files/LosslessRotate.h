#pragma once

#include <QSet>
#include <QString>

namespace quorl::LosslessRotate
{

// The extensions rewritten in place with a new orientation tag, lower case: jpg, jpeg, png, tif, tiff.
// HEIC and HEIF are not among them: exiv2 0.27 only reads that container, and turning them any other way
// re-encodes the pixels.
const QSet<QString> &supported();

// EXIF orientation after a quarter turn: clockwise 1→6→3→8→1 and 2→7→4→5→2, counter-clockwise the
// reverse; any value outside 1…8 turns into 1.
int turned(int orientation, bool clockwise);

// Turns a photo a quarter turn without re-encoding its pixels. RAW photos keep their bytes and get the new
// orientation in their sidecar. The supported formats are rewritten through a hidden temporary file in the
// photo's folder, ".quorl-rotate-" + UUID + "." + the photo's extension as written, that only the exiv2
// metadata rewrite touches; it replaces the photo keeping its permission bits and every extended attribute
// (the Pick/Reject tags among them) and is removed on any failure. False, and the photo as it was, for
// every other format and every failure.
bool rotate(const QString &photo, bool clockwise);

} // namespace quorl::LosslessRotate

#pragma once

// Star ratings (xmp:Rating) and orientation overrides (tiff:Orientation) in XMP sidecar files next to the
// photos. The sidecar is edited as text: only the matched or inserted characters change, so everything
// other tools keep in it survives. Reads are safe from any thread; writes happen on the main thread.

#include <QString>

#include <optional>

namespace quorl::RatingStore
{

// The photo's path with its last extension replaced by "xmp" ("DSC_0042.NEF" -> "DSC_0042.xmp"); a
// name without an extension gets ".xmp" appended. Both files of a RAW+JPEG group share one sidecar.
QString sidecarPath(const QString &photo);

// The rating in a sidecar's text, 0…5 (stored values are clamped), or none when it holds no rating.
// The attribute form is tried first, then the element form; double and single quotes are both read.
std::optional<int> readRating(const QString &text);

// The rating of a sidecar file; none when the file cannot be read as UTF-8 or holds no rating.
std::optional<int> read(const QString &sidecar);

// The text with the rating replaced in place, or inserted into the first rdf:Description. When there is
// no place for it (no rdf:Description, a truncated packet, a rating in a form that cannot be replaced)
// the text comes back unchanged and placed (when given) is set to false.
QString updating(const QString &text, int rating, bool *placed = nullptr);

// Stores the rating in the photo's sidecar: a fresh minimal packet when there is none, else the existing
// one updated in place. True only when the rating is now in the file; a sidecar with no place for it, or
// one that is not UTF-8 text, is left exactly as it was and the result is false. The write is atomic.
bool write(int rating, const QString &photo);

// The orientation text forms, with exactly one digit 1…8; none otherwise.
std::optional<int> readOrientationText(const QString &text);
std::optional<int> readOrientation(const QString &sidecar);

// Stores the orientation 1…8 in the photo's sidecar (fresh base packet when there is none). False, and
// nothing written, when there is no place for it.
bool writeOrientation(int orientation, const QString &photo);

// The orientation the sidecar imposes on the decoder, or none: only when the sidecar exists and is not an
// online-only placeholder (decoding must never start a download), only for RAW photos or files whose
// own orientation is 1, and only when it differs from the file's own orientation.
std::optional<int> sidecarOrientation(const QString &photo, int fileOrientation);

// The exact text of a new sidecar holding only this rating.
QString freshRatingPacket(int rating);

} // namespace quorl::RatingStore

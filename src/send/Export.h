#pragma once

// The export engine's worker side: a new image file from a photo, decoded upright, scaled down to a long
// edge and encoded as JPEG, PNG, TIFF or HEIC into a folder. Blocking; runs on a worker thread.

#include "send/SendTypes.h"

#include <QString>

namespace quorl::Export
{

// Writes one export under the first free name; suffix is the cleaned ending added to the photo's base
// name. False, with nothing left behind, when the photo cannot be read, decoded or written.
bool one(const QString &photo,
    const QString &folder,
    ExportFormat format,
    double quality,
    int longEdge,
    bool keepMetadata,
    const QString &suffix);

} // namespace quorl::Export

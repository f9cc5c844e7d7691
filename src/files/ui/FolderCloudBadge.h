#pragma once

#include "files/CloudFiles.h"

#include <QRectF>

#include <optional>

class QPainter;

namespace quorl::FolderCloudBadge
{

// The cloud mark over a folder icon's bottom-trailing corner: nothing for a local folder or no state, a
// cloud for a partly downloaded folder, a filled cloud for a folder only in the cloud. size is the
// glyph size in points.
void paint(QPainter *painter, const QRectF &iconRect, std::optional<FolderCloudState> state, qreal size);

} // namespace quorl::FolderCloudBadge

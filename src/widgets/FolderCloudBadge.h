#pragma once

#include "platform/CloudFiles.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace quorl::FolderCloudBadge
{

// The cloud mark over a folder icon's bottom-trailing corner: nothing for a local folder or no state, a
// cloud for a partly downloaded folder, a filled cloud for a folder only in the cloud, in the accent colour
// on a disc of the window's background. size is the glyph size in points.
void paint(QPainter *painter, const QRectF &iconRect, std::optional<FolderCloudState> state, qreal size);
// Where the mark lies (its disc included); empty when nothing is drawn.
QRectF rect(const QRectF &iconRect, std::optional<FolderCloudState> state, qreal size);
// "Partly downloaded: …" / "Only in the cloud: …"; empty for a local folder or no state.
QString toolTip(std::optional<FolderCloudState> state);

} // namespace quorl::FolderCloudBadge

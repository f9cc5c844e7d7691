#pragma once

// The export choices as the send panel and the Destinations settings page both show them: the same labels,
// and controls bound to the send settings that write every change at once and follow changes made elsewhere.

#include "send/SendTypes.h"
#include "send/ui/SegmentedPicker.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>

namespace quorl
{

class SendStore;

// "JPG", "PNG", "TIFF", "HEIC".
QString formatLabel(ExportFormat format);
// "Original size" for 0, else "Long edge 1600 px".
QString sizeLabel(qint64 longEdge);
// The quality as a whole number: 0.85 shows 85, 0.875 shows 88, 2.0 shows 200.
QString qualityText(double quality);
// Whether a format has a quality to set (JPG and HEIC).
bool showsQuality(ExportFormat format);

// The format as a segmented control named "Format".
class FormatPicker : public SegmentedPicker
{
    Q_OBJECT
public:
    explicit FormatPicker(SendStore &store, QWidget *parent = nullptr);
};

// The quality from 0.40 to 1.00 in steps of 0.05, named "Quality". A stored quality outside that range
// shows at the nearest end and stays stored until the slider is moved.
class QualitySlider : public QSlider
{
    Q_OBJECT
public:
    explicit QualitySlider(SendStore &store, QWidget *parent = nullptr);
};

// The quality's number beside the slider, in digits of one width.
class QualityReadOut : public QLabel
{
    Q_OBJECT
public:
    explicit QualityReadOut(SendStore &store, QWidget *parent = nullptr);
};

// The long edge as a pop-up of the size choices, named "Size".
// The list it opens marks the size under the pointer in the accent, as every chosen item is marked.
class SizePicker : public QComboBox
{
    Q_OBJECT
public:
    explicit SizePicker(SendStore &store, QWidget *parent = nullptr);

    void showPopup() override;
};

} // namespace quorl

/*
 * Provides the labels for export choices and controls that both write each user change to the send
 * store and follow the store's change signals. Each follow lambda blocks the control's own signals
 * where it has some, so showing a stored value never writes it back.
 */
#include "send/ui/ExportChoices.h"

#include "send/SendStore.h"
#include "widgets/Looks.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace quorl
{

QString formatLabel(ExportFormat format)
{
    return toString(format).toUpper();
}

QString sizeLabel(qint64 longEdge)
{
    return longEdge == 0 ? QStringLiteral("Original size")
                         : QStringLiteral("Long edge ") + QString::number(longEdge) + QStringLiteral(" px");
}

QString qualityText(double quality)
{
    // Halves away from zero; a value no whole number can hold comes only from an edited settings file.
    const double hundredfold = std::round(quality * 100);
    // Not a finite number, or too large for a 64-bit whole number, shows a dash: NaN, infinity and
    // 1e20 all read that way.
    if (!std::isfinite(hundredfold) || std::abs(hundredfold) > 1e15)
        return QStringLiteral("—");
    return QString::number(qint64(hundredfold));
}

bool showsQuality(ExportFormat format)
{
    return format == ExportFormat::jpg || format == ExportFormat::heic;
}

FormatPicker::FormatPicker(SendStore &store, QWidget *parent)
    : SegmentedPicker(
        QStringLiteral("Format"),
        [&store](int index) {
            // Segment titles are made in the order of kAllExportFormats, so a segment's index maps
            // straight back to its format.
            store.setExportFormat(kAllExportFormats.at(index));
        },
        parent)
{
    QStringList titles;
    for (const ExportFormat format : kAllExportFormats)
        titles.append(formatLabel(format));
    setTitles(titles);
    auto follow = [this, &store] {
        // A format missing from the list gives an index equal to the list's size, which
        // setCurrentIndex turns into no segment chosen.
        setCurrentIndex(int(std::find(kAllExportFormats.begin(), kAllExportFormats.end(), store.exportFormat())
            - kAllExportFormats.begin()));
    };
    connect(&store, &SendStore::exportFormatChanged, this, follow);
    follow();
}

QualitySlider::QualitySlider(SendStore &store, QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setAccessibleName(QStringLiteral("Quality"));
    setRange(8, 20); // 0.40 to 1.00 in steps of 0.05
    setPageStep(1);
    auto follow = [this, &store] {
        const QSignalBlocker quiet(this);
        // Twenty steps per whole: 0.85 gives 17 and a stored 0.3 gives 6, shown as 8 without
        // changing the store, since the blocker stops the slider's valueChanged signal.
        const double steps = std::round(store.exportQuality() * 20);
        setValue(std::isfinite(steps) ? int(std::clamp(steps, 8.0, 20.0)) : 20);
    };
    follow();
    // Connected after the first follow, so setting the starting value writes nothing to the store.
    connect(this, &QSlider::valueChanged, &store, [&store](int value) {
        store.setExportQuality(value / 20.0);
    });
    connect(&store, &SendStore::exportQualityChanged, this, follow);
}

QualityReadOut::QualityReadOut(SendStore &store, QWidget *parent)
    : QLabel(parent)
{
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(font().pointSizeF());
    setFont(digits);
    auto follow = [this, &store] {
        setText(qualityText(store.exportQuality()));
    };
    follow();
    connect(&store, &SendStore::exportQualityChanged, this, follow);
}

SizePicker::SizePicker(SendStore &store, QWidget *parent)
    : QComboBox(parent)
{
    setAccessibleName(QStringLiteral("Size"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const int choice : SendStore::sizeChoices)
        addItem(sizeLabel(choice), choice);
    auto follow = [this, &store] {
        const QSignalBlocker quiet(this);
        // A stored long edge that none of the choices holds gives index -1, leaving no item shown;
        // the handler below ignores that index.
        setCurrentIndex(findData(QVariant::fromValue(int(store.exportLongEdge()))));
    };
    follow();
    connect(this, &QComboBox::currentIndexChanged, &store, [this, &store](int index) {
        if (index >= 0)
            store.setExportLongEdge(itemData(index).toLongLong());
    });
    connect(&store, &SendStore::exportLongEdgeChanged, this, follow);
}

void SizePicker::showPopup()
{
    // The list is a window of its own, drawn as a menu: it would take the platform's highlight. The accent
    // is the picker's, taken as the list opens, so the one chosen in Settings since is the one it shows.
    const QColor accent = Looks::accent(palette());
    QPalette colors = view()->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colors.setColor(group, QPalette::Highlight, accent);
        colors.setColor(group, QPalette::HighlightedText, Looks::chosenLabel(accent));
    }
    view()->setPalette(colors);
    QComboBox::showPopup();
}

} // namespace quorl

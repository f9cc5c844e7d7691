#include "widgets/Symbols.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

// How many pixels of the symbol's 16-pixel icon carry any ink.
int inkedPixels(const QString &name)
{
    const QImage image = Symbols::icon(name, Qt::black, 16).pixmap(16, 16).toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return inked;
}

} // namespace

// The windows, the import window and the send panel ask for their symbols by name from one set: every name
// they use draws, and a name the set does not know leaves the icon empty rather than drawing another symbol.
TEST(Symbols, EveryNameTheViewsUseDraws)
{
    const char *names[] = {"arrow.down.circle",
        "arrow.right",
        "arrow.right.doc.on.clipboard",
        "arrow.up.left.and.arrow.down.right",
        "arrow.uturn.right",
        "camera",
        "checkmark.circle.fill",
        "chevron.up",
        "circle",
        "doc.on.doc",
        "eject",
        "exclamationmark.circle",
        "exclamationmark.triangle.fill",
        "externaldrive",
        "externaldrive.badge.checkmark",
        "externaldrive.badge.exclamationmark",
        "externaldrive.badge.xmark",
        "flag.fill",
        "folder",
        "folder.badge.plus",
        "gearshape",
        "icloud",
        "icloud.and.arrow.down",
        "icloud.fill",
        "info.circle",
        "info.circle.fill",
        "internaldrive",
        "largecircle.fill.circle",
        "line.3.horizontal.decrease.circle",
        "line.3.horizontal.decrease.circle.fill",
        "map",
        "minus.circle.fill",
        "photo.on.rectangle",
        "photo.on.rectangle.angled",
        "plus",
        "sdcard",
        "sdcard.fill",
        "sidebar.left",
        "square.and.arrow.down",
        "square.and.arrow.up",
        "square.and.pencil",
        "square.grid.2x2",
        "star",
        "star.fill",
        "stop.circle.fill",
        "trash",
        "xmark",
        "xmark.octagon"};
    for (const char *name : names)
        EXPECT_GT(inkedPixels(QString::fromLatin1(name)), 10) << name;
    EXPECT_EQ(inkedPixels(QStringLiteral("icloud.slash")), 0) << "an unknown name";
    EXPECT_EQ(inkedPixels(QString()), 0);
}

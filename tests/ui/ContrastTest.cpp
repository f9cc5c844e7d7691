// Every text the windows show, measured as a reader's eye meets it: the colour it is drawn in against the
// colour painted behind it, in the light and the dark appearance, at start and after a switch while running.
// And every mark that is not text: the edge of an empty check box or switch (in the windows and in the
// Filter & Sort menu), the chosen segment of each segmented control against the others, and every symbol
// (the toolbar's, the sidebar's, the Settings tabs', the symbols of the rows of destinations, backups,
// editors and import backups made before a switch, the info panel's map link, the progress window's lanes),
// and the editor chooser's chosen row against its list, 3:1 or more against what is painted under it,
// measured in the painted pixels. So are the marks drawn in the accent that the user acts on or reads progress
// by: the current photo's outline in the grid and the filmstrip, the review meter's bar and the progress
// window's bars, against what lies around them, as the screen shows them. The texts and symbols drawn in the
// accent, and those drawn on an accent fill (the send panel's tiles, the info panel's chosen Pick, the chooser's
// chosen row), are measured with every accent the Settings offer.

#include "ExifEdit.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/AppDelegate.h"
#include "app/Dialogs.h"
#include "app/FilterSortButton.h"
#include "app/MainWindow.h"
#include "app/ReviewProgress.h"
#include "app/Scenes.h"
#include "app/SettingsWindow.h"
#include "browserstate/Browser.h"
#include "browserstate/Panels.h"
#include "browserstate/Toasts.h"
#include "browsing/Culling.h"
#include "browsing/Favorites.h"
#include "browsing/FolderLoader.h"
#include "browsing/FolderOpener.h"
#include "chrome/Activity.h"
#include "chrome/JobLane.h"
#include "chrome/JobProgress.h"
#include "chrome/Prefs.h"
#include "chrome/ui/Appearance.h"
#include "chrome/ui/ProgressPanel.h"
#include "context/AppContext.h"
#include "import/ImportSettings.h"
#include "import/ui/ImportBackupEditor.h"
#include "import/ui/ImportWindow.h"
#include "library/ui/GridView.h"
#include "library/ui/InfoPanel.h"
#include "library/ui/InfoPanelParts.h"
#include "library/ui/ThumbnailCell.h"
#include "platform/JobWatch.h"
#include "send/EditorStore.h"
#include "send/SendStore.h"
#include "send/ui/DestinationsSettingsView.h"
#include "send/ui/EditorsSettingsView.h"
#include "send/ui/ExportChoices.h"
#include "send/ui/SendButton.h"
#include "send/ui/SendPanel.h"
#include "send/ui/SendRows.h"
#include "viewer/Comparison.h"
#include "viewer/ui/CompareView.h"
#include "viewer/ui/Filmstrip.h"
#include "widgets/AccentButton.h"
#include "widgets/ElidedLabel.h"
#include "widgets/SymbolButton.h"
#include "widgets/SymbolLabel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

// The WCAG relative luminance and contrast ratio.
double luminance(const QColor &color)
{
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor &top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
        float(top.greenF() * a + bottom.greenF() * (1 - a)),
        float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// The colour most of the pixels of area is painted in, leaving out those of leave.
QColor mostPainted(const QImage &image, const QRect &area, const QRect &leave = QRect())
{
    QHash<QRgb, int> counts;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (!leave.contains(x, y))
                ++counts[image.pixel(x, y) | 0xFF000000u];
        }
    }
    QRgb most = 0;
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            most = it.key();
        }
    }
    return QColor::fromRgb(most);
}

// The colour most of a rectangle of the window is painted in: what the text sits on.
QColor ground(const QImage &image, const QRect &rect)
{
    return mostPainted(image, rect);
}

// The colour most of the ring of the given width just outside rect is painted in: the ground a mark sits on.
QColor groundAround(const QImage &image, const QRect &rect, int margin)
{
    return mostPainted(image, rect.adjusted(-margin, -margin, margin, margin), rect);
}

// The pixel of rect that stands furthest from the ground: the colour a line or a symbol is drawn in where it
// is solid (its anti-aliased rims are fainter).
QColor strongestInk(const QImage &image, const QRect &rect, const QColor &ground)
{
    QColor ink = ground;
    double best = 1;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            const double ratio = contrast(pixel, ground);
            if (ratio > best) {
                best = ratio;
                ink = pixel;
            }
        }
    }
    return ink;
}

// The window as its screen shows it, grabbed from the screen (under Xvfb, the X server's own pixels), once the
// screen shows what the window last painted: where a window that lay over it has gone, the X server asks for the
// place to be painted again, and the answer comes a moment later. The window is raised first: another one that
// lies over it (the progress window of a running copy, with no window manager to place them apart) would
// otherwise be measured in its place. A screen that never shows it is a failure, not a measurement.
QImage onScreen(QWidget *window)
{
    window->raise();
    QImage shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            return shown == window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        },
        10000))
        << window->objectName().toStdString() << ": the screen never showed what the window painted";
    return shown;
}

QString shownText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *elided = qobject_cast<ElidedLabel *>(widget))
        return elided->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        return button->text();
    }
    return {};
}

// Large text as WCAG counts it: 18 points, or 14 points bold.
bool isLarge(const QFont &font)
{
    const int pixels = QFontInfo(font).pixelSize();
    return pixels >= 24 || (pixels >= 19 && font.weight() >= QFont::Bold);
}

std::string where(QWidget *widget)
{
    QStringList parts;
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        parts.prepend(QString::fromLatin1(w->metaObject()->className())
            + (w->objectName().isEmpty() ? QString() : QLatin1Char('#') + w->objectName()));
    return parts.join(QLatin1String(" > ")).toStdString();
}

struct Measured {
    int texts = 0;
    std::vector<std::string> low;
};

// The marks that are not text, each against the ground it is painted on.
struct Marks {
    int boxes = 0; // empty check boxes and switches
    int segments = 0; // segmented controls
    int symbols = 0;
    std::vector<std::string> low;

    void check(double ratio, double needed, const std::string &what, const QColor &ink, const QColor &ground)
    {
        if (ratio < needed) {
            low.push_back(
                QStringLiteral("%1:1 %2 on %3 for ").arg(ratio, 0, 'f', 2).arg(ink.name(), ground.name()).toStdString()
                + what);
        }
    }
};

QRect inWindow(QWidget *window, QWidget *widget, const QRect &rect)
{
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
}

bool shown(QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && !widget->visibleRegion().isEmpty();
}

// A button drawn by its own painting rather than by the style: its palette does not tell its colours.
bool paintsItself(QAbstractButton *button)
{
    return !qobject_cast<QToolButton *>(button) && !qobject_cast<QPushButton *>(button)
        && !qobject_cast<QCheckBox *>(button) && !button->inherits("QRadioButton");
}

// Where a tool button draws its symbol: centred alone, or at its leading edge beside its text.
QRect symbolRect(QToolButton *button)
{
    const QSize icon = button->iconSize();
    const QRect box = button->rect();
    if (button->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return QRect(box.center() - QPoint(icon.width() / 2, icon.height() / 2), icon);
    return QRect(box.left() + 2, box.center().y() - icon.height() / 2, icon.width() + 4, icon.height());
}

void measureSymbol(Marks &marks,
    const QImage &image,
    QWidget *window,
    QWidget *widget,
    const QRect &rect,
    double needed = 3.0,
    const QString &name = {})
{
    const QRect box = inWindow(window, widget, rect);
    const QColor behind = ground(image, inWindow(window, widget, widget->rect()));
    const QColor ink = strongestInk(image, box, behind);
    ++marks.symbols;
    marks.check(
        contrast(ink, behind), needed, "the symbol " + name.toStdString() + " of " + where(widget), ink, behind);
}

// A bar's fill (track: the track's rectangle in the window, fill: how far the fill runs along it) against what
// lies around it: the ground just above it, and the track it runs on into; at its start and at its faded end.
// Returns the lowest of the ratios.
double measureBar(Marks &marks, const QImage &image, const QRect &track, double fill, const std::string &what)
{
    const int middle = track.center().y();
    const int length = int(fill);
    const int end = track.left() + length - 2;
    const int radius = track.height() / 2;
    const QColor start = mostPainted(image, QRect(track.left() + radius + 1, middle, std::max(1, length / 4), 1));
    const QColor faded = QColor::fromRgb(image.pixel(end, middle));
    const QColor runOn = mostPainted(image, QRect(end + 4, middle, std::max(1, track.right() - radius - end - 4), 1));
    const QColor above = mostPainted(image, QRect(track.left() + radius, track.top() - 2, std::max(1, length / 2), 1));
    ++marks.symbols;
    marks.check(contrast(start, above), 3.0, what + ": its fill against what lies above it", start, above);
    marks.check(contrast(faded, above), 3.0, what + ": its fill's end against what lies above it", faded, above);
    marks.check(contrast(faded, runOn), 3.0, what + ": its fill's end against the track", faded, runOn);
    return std::min({contrast(start, above), contrast(faded, above), contrast(faded, runOn)});
}

// The marks of one window: empty check boxes, segmented controls and symbols.
Marks measureMarks(QWidget *window)
{
    Marks marks;
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);

    const QList<QCheckBox *> boxes = window->findChildren<QCheckBox *>();
    for (QCheckBox *box : boxes) {
        if (!shown(box) || box->isChecked())
            continue;
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect indicator =
            inWindow(window, box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box));
        const QColor behind = groundAround(image, indicator, 3);
        const QColor edge = strongestInk(image, indicator, behind);
        ++marks.boxes;
        marks.check(contrast(edge, behind), 3.0, "the empty box of " + where(box), edge, behind);
    }

    // Segments: the checkable buttons of one exclusive group, or of one segmented picker.
    QMap<QObject *, QList<QAbstractButton *>> controls;
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->isCheckable() || !shown(button))
            continue;
        if (button->group() && button->group()->exclusive())
            controls[button->group()].append(button);
        else if (button->parentWidget()->inherits("quorl::SegmentedPicker"))
            controls[button->parentWidget()].append(button);
    }
    for (const QList<QAbstractButton *> &segments : std::as_const(controls)) {
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *segment : segments) {
            if (segment->isChecked())
                chosen = segment;
        }
        if (!chosen || segments.size() < 2)
            continue;
        ++marks.segments;
        const QColor fill = ground(image, inWindow(window, chosen, chosen->rect().adjusted(3, 3, -3, -3)));
        for (QAbstractButton *other : segments) {
            if (other == chosen)
                continue;
            const QColor face = ground(image, inWindow(window, other, other->rect().adjusted(3, 3, -3, -3)));
            marks.check(contrast(fill, face),
                3.0,
                "the chosen segment \"" + chosen->text().toStdString() + "\" against \"" + other->text().toStdString()
                    + "\" in " + where(chosen),
                fill,
                face);
        }
    }

    // The toolbar's symbols, the Send button's among them, and the other symbol-only buttons.
    const QList<QToolButton *> tools = window->findChildren<QToolButton *>();
    for (QToolButton *tool : tools) {
        if (!shown(tool) || tool->icon().isNull() || tool->text() == QStringLiteral("Open in Google Maps"))
            continue;
        const bool symbol = qobject_cast<SymbolButton *>(tool) || tool->parentWidget()->objectName() == "sendButton"
            || tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
        if (symbol && tool->rect().width() >= 8)
            measureSymbol(marks, image, window, tool, symbolRect(tool), 3.0, tool->accessibleName());
    }
    // The symbols shown on their own: the folder and drive at the start of a row.
    const QList<SymbolLabel *> labels = window->findChildren<SymbolLabel *>();
    for (SymbolLabel *label : labels) {
        if (!shown(label) || label->symbol().isEmpty())
            continue;
        const int side = label->symbolSize();
        const QRect box((label->width() - side) / 2, (label->height() - side) / 2, side, side);
        measureSymbol(marks, image, window, label, box, 3.0, label->symbol());
    }
    // The buttons of the sidebar's foot, each a symbol it paints itself: the favourite star, the review ring,
    // the info and full-screen switches and the thumbnail sizes.
    for (QAbstractButton *button : buttons) {
        const bool foot = button->inherits("quorl::BarButton") || button->inherits("quorl::ReviewProgressButton")
            || button->parentWidget()->objectName() == QStringLiteral("thumbSizeSwitch");
        if (foot && shown(button))
            measureSymbol(marks, image, window, button, button->rect(), 3.0, button->objectName());
    }
    // The map link, symbol and text in one colour: the text's 4.5:1.
    for (QAbstractButton *link : buttons) {
        if (shown(link) && link->text() == QStringLiteral("Open in Google Maps"))
            measureSymbol(marks, image, window, link, link->rect(), 4.5, link->text());
    }
    // The tabs' symbols, left of their titles.
    const QList<QTabBar *> bars = window->findChildren<QTabBar *>();
    for (QTabBar *bar : bars) {
        if (!shown(bar))
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabIcon(i).isNull())
                continue;
            QStyleOptionTab option;
            option.initFrom(bar);
            option.rect = bar->tabRect(i);
            option.text = bar->tabText(i);
            option.icon = bar->tabIcon(i);
            option.iconSize = bar->iconSize();
            option.shape = bar->shape();
            option.documentMode = bar->documentMode();
            const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            const QRect tab = bar->tabRect(i);
            const QRect symbol(tab.left(), tab.top(), text.left() - tab.left(), tab.height());
            const QColor behind = ground(image, inWindow(window, bar, tab));
            const QColor ink = strongestInk(image, inWindow(window, bar, symbol), behind);
            ++marks.symbols;
            marks.check(
                contrast(ink, behind), 3.0, "the symbol of the tab " + bar->tabText(i).toStdString(), ink, behind);
        }
    }
    // The External Editors page's add row: its plus, left of its title.
    if (auto *editors = window->findChild<EditorsSettingsView *>(); editors && shown(editors->addButton())) {
        QPushButton *add = editors->addButton();
        const QRect symbol(4, 0, 14 + add->iconSize().width() + 2, add->height());
        measureSymbol(marks, image, window, add, symbol, 3.0, QStringLiteral("plus"));
    }
    return marks;
}

// The empty check boxes of a menu that is open: their edges against the menu's ground.
void measureMenuBoxes(Marks &marks, QMenu *menu)
{
    const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (!action->isCheckable() || action->isChecked() || action->actionGroup() || !action->isVisible())
            continue;
        const QRect row = menu->actionGeometry(action);
        const QColor behind = ground(image, row);
        const QRect mark(row.left(), row.top(), 30, row.height());
        const QColor edge = strongestInk(image, mark, behind);
        ++marks.boxes;
        marks.check(
            contrast(edge, behind), 3.0, "the empty box of the menu row " + action->text().toStdString(), edge, behind);
    }
}

// The controls filled with the accent that carry a label and a symbol: the send panel's tiles, a flag toggle
// switched on, the prominent buttons. Inside the fill, away from its rounded rim, what stands furthest from it
// is the label or the symbol; both are to read at 4.5:1 on the fill.
Marks measureFilled(QWidget *window)
{
    Marks filled;
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        auto *toggle = qobject_cast<FlagToggle *>(button);
        const bool onAccent = qobject_cast<BigActionButton *>(button) || (toggle && toggle->isOn())
            || dynamic_cast<FilledAccentButton *>(button);
        if (!onAccent || !shown(button))
            continue;
        const QRect inner = inWindow(window, button, button->rect().adjusted(4, 4, -4, -4));
        const QColor fill = ground(image, inner);
        const QColor ink = strongestInk(image, inner, fill);
        ++filled.symbols;
        filled.check(contrast(ink, fill), 4.5, "the label of " + where(button), ink, fill);
    }
    return filled;
}

// Every visible, enabled text of the window against what is painted behind it. Labels on an accent fill
// (a colour the user picks) and disabled controls are left out.
Measured measure(QWidget *window)
{
    Measured measured;
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const QString text = shownText(widget);
        if (text.trimmed().isEmpty() || !widget->isVisible() || !widget->isEnabled())
            continue;
        const QRect visible = widget->visibleRegion().boundingRect();
        if (visible.width() < 4 || visible.height() < 4)
            continue;
        const QRect box(widget->mapTo(window, visible.topLeft()), visible.size());
        const QColor behind = ground(image, box);
        const QPalette &palette = widget->palette();
        if (contrast(behind, palette.color(QPalette::Highlight)) < 1.1)
            continue;
        QColor ink = over(palette.color(widget->foregroundRole()), behind);
        // A chosen segment's label is drawn in the colour that reads on its fill, and a row that paints itself
        // (the send panel's) draws in colours of its own: measured as painted.
        if (auto *button = qobject_cast<QAbstractButton *>(widget);
            button && (button->isChecked() || paintsItself(button)))
            ink = strongestInk(image, box, behind);
        const double ratio = contrast(ink, behind);
        ++measured.texts;
        const double needed = isLarge(widget->font()) ? 3.0 : 4.5;
        if (ratio < needed) {
            measured.low.push_back(QStringLiteral("%1:1 \"%2\" %3 on %4 in ")
                                       .arg(ratio, 0, 'f', 2)
                                       .arg(text.left(40), ink.name(), behind.name())
                                       .toStdString()
                + where(widget));
        }
    }
    return measured;
}

class Contrast : public ::testing::Test
{
protected:
    ~Contrast() override { Prefs::applyAppearance(Prefs::Appearance::system); }

    // The application as main() starts it with the stored appearance, on a folder of photos (one with EXIF
    // and a place) and a subfolder, with one external editor; without the folder when open is false.
    void start(QLatin1StringView appearance, bool open = true)
    {
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(writeImage(
                folder.file(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))), 64, 48, Qt::gray));
        editExif(folder.file(QStringLiteral("IMG_0002.jpg")), [](Exiv2::ExifData &exif) {
            exif["Exif.Image.Make"] = std::string("ACME");
            exif["Exif.Image.Model"] = std::string("X100");
            setExifValue(exif, "Exif.Photo.ExposureTime", Exiv2::unsignedRational, "1/250");
            setExifValue(exif, "Exif.GPSInfo.GPSLatitude", Exiv2::unsignedRational, "48/1 51/1 2376/100");
            exif["Exif.GPSInfo.GPSLatitudeRef"] = std::string("N");
            setExifValue(exif, "Exif.GPSInfo.GPSLongitude", Exiv2::unsignedRational, "2/1 21/1 792/100");
            exif["Exif.GPSInfo.GPSLongitudeRef"] = std::string("E");
        });
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Edits")));
        ASSERT_TRUE(QDir(applications.path()).mkpath(QStringLiteral("applications")));
        Prefs::kAppearance.write(app.defaults(), QString(appearance));
        app.context().editors().setEditors(
            {ExternalEditor::make(QStringLiteral("Viewer"), QStringLiteral("/bin/true"))});
        // A destination, a backup and an import backup, each on a folder that is there (connected) and
        // ticked, so that their rows are drawn at full strength; their rows are made in this appearance.
        for (const char *name : {"Destination", "Backup", "Import backup"})
            ASSERT_TRUE(QDir(places.path()).mkpath(QString::fromLatin1(name)));
        SendStore &send = app.context().sendStore();
        send.setDestinations({SendLocation::forChosenFolder(places.file(QStringLiteral("Destination")))});
        send.setBackups({SendLocation::forChosenFolder(places.file(QStringLiteral("Backup")))});
        send.setBackupEnabled(true);
        ImportSettings &import = app.context().importSettings();
        import.setBackups({SendLocation::forChosenFolder(places.file(QStringLiteral("Import backup")))});
        import.setBackupEnabled(true);
        app.application().finishLaunching();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.mainWindow()));
        if (!open)
            return;
        app.context().opener().open(folder.path());
        QTRY_VERIFY(!app.context().loader().isLoading());
        QTRY_COMPARE(browser().photos().size(), 6);
        // The folder is a favourite (the sidebar's star in the accent), has a reject (the send panel's
        // red row) and a pick (the info panel's Pick switched on, white on the accent).
        app.context().favorites().addFavorite(folder.path());
        app.context().culling().setFlag(Flag::reject, browser().allPhotos().constLast());
        app.context().culling().setFlag(Flag::pick, folder.file(QStringLiteral("IMG_0002.jpg")));
        processPendingEvents();
        ASSERT_EQ(browser().flag(folder.file(QStringLiteral("IMG_0002.jpg"))), Flag::pick);
    }

    // A copy running in the progress window, its lanes' cards shown: the destination's symbol is the accent's.
    void beginCopy()
    {
        auto source = std::make_shared<JobLane>(QStringLiteral("Photos"), folder.path(), QStringLiteral("folder"));
        auto target = std::make_shared<JobLane>(QStringLiteral("Destination"),
            places.file(QStringLiteral("Destination")),
            QStringLiteral("externaldrive"),
            0);
        auto backup = std::make_shared<JobLane>(
            QStringLiteral("Backup"), places.file(QStringLiteral("Backup")), QStringLiteral("externaldrive"));
        // Under way, so that every bar has a fill; set before the window opens, so that no bar animates to it.
        for (const auto &[lane, done] : {std::pair{source, 300}, {target, 400}, {backup, 600}}) {
            lane->setTotal(1000);
            lane->add(done);
        }
        copy = std::make_unique<JobProgress>(JobProgress::Kind::copy,
            QStringLiteral("photos"),
            source,
            target,
            QList<JobLanePtr>{backup},
            6,
            std::make_shared<JobWatch>());
        app.context().activity().begin(copy.get(), true);
        // The window opens a moment after the copy began: once it has, it cannot take a popup's place.
        const auto opened = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
                return window->objectName() == sceneName(Scene::progress) && window->isVisible();
            });
        };
        QTRY_VERIFY(opened());
    }

    // The bars of the progress window, the panel's and each lane's, against what lies around them; the lowest
    // ratio.
    double measureProgressBars(Marks &marks, QWidget *window, const QImage &image)
    {
        double least = 21;
        const QList<QuorlProgressBar *> bars = window->findChildren<QuorlProgressBar *>();
        for (QuorlProgressBar *bar : bars) {
            // The panel's bar keeps room around its track for its glow.
            const int inset = bar->height() > 10 ? 4 : 0;
            const QRect track = inWindow(window, bar, bar->rect().adjusted(inset, inset, -inset, -inset));
            const std::string name = bar->parentWidget()->accessibleName().isEmpty()
                ? std::string("the panel's bar")
                : "the bar of " + bar->parentWidget()->accessibleName().toStdString();
            EXPECT_GT(bar->fillWidth(), 3 * track.height()) << name;
            least = std::min(least, measureBar(marks, image, track, bar->fillWidth(), name));
        }
        lowest.bars = std::min(lowest.bars, least);
        return least;
    }

    // The progress window's bars alone, with any accent (one close to the window's colour leaves no text for
    // the texts' walk to tell from a label on an accent fill).
    void checkProgressBars(const std::string &face)
    {
        QWidget *window = scenes().open(Scene::progress);
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        processPendingEvents();
        Marks marks;
        figures << face << ": progress bars " << measureProgressBars(marks, window, onScreen(window)) << ":1\n";
        EXPECT_EQ(marks.symbols, 4) << face << ": the walk found the panel's bar and the three lanes'";
        expectNoneLow(marks, face.c_str());
        window->close();
        processPendingEvents();
    }

    // The progress window of the running copy: its texts, the lanes' symbols against their cards, and the bars
    // (the panel's and each lane's) against what lies around them.
    void checkProgress(const char *face)
    {
        QWidget *window = scenes().open(Scene::progress);
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        processPendingEvents();
        expectReadable(window, face);
        const QImage image = onScreen(window);
        Marks marks;
        const QList<QLabel *> symbols = window->findChildren<QLabel *>(QStringLiteral("laneSymbol"));
        for (QLabel *symbol : symbols)
            measureSymbol(marks, image, window, symbol, symbol->rect(), 3.0, symbol->parentWidget()->accessibleName());
        EXPECT_EQ(marks.symbols, 3) << face << ": the walk found the source's, the destination's and the backup's";
        measureProgressBars(marks, window, image);
        EXPECT_EQ(marks.symbols, 3 + 4) << face << ": the walk found the panel's bar and the three lanes'";
        expectNoneLow(marks, face);
        window->close();
        processPendingEvents();
    }

    // The editor chooser with its one application chosen: the chosen row stands 3:1 apart from the list
    // around it, and the application's name reads on it.
    void checkEditorChooser(const char *face)
    {
        QFile entry(applications.file(QStringLiteral("applications/org.example.Viewer.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Example Viewer\nExec=viewer %F\n");
        entry.close();
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", applications.path().toUtf8());
        qputenv("XDG_DATA_DIRS", applications.path().toUtf8());
        Marks marks;
        int rows = 0;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *list = modal ? modal->findChild<QListWidget *>() : nullptr;
            if (!list || list->count() == 0)
                return;
            poll.stop();
            list->setFocus();
            list->setCurrentRow(0);
            processPendingEvents();
            const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect row = list->visualItemRect(list->item(0));
            const QColor fill = mostPainted(image, row.adjusted(2, 2, -2, -2));
            const QColor around = mostPainted(image, list->viewport()->rect(), row);
            ++rows;
            marks.check(contrast(fill, around), 3.0, "the chosen row against the list", fill, around);
            const QRect name = row.adjusted(list->iconSize().width() + 8, 4, -4, -4);
            const QColor ink = strongestInk(image, name, fill);
            marks.check(contrast(ink, fill), 4.5, "the chosen application's name", ink, fill);
            qobject_cast<QDialog *>(modal)->reject();
        });
        poll.start();
        Dialogs::chooseEditorApplication(app.mainWindow(), app.context().lanes());
        qputenv("XDG_DATA_HOME", home);
        qputenv("XDG_DATA_DIRS", dirs);
        EXPECT_EQ(rows, 1) << face << ": the chooser listed the application";
        expectNoneLow(marks, face);
    }

    // The info panel's Pick, switched on for the photo the loupe shows.
    void checkPick(const char *face)
    {
        MainWindow *main = app.mainWindow();
        app.context().opener().open(folder.file(QStringLiteral("IMG_0002.jpg")));
        QTRY_VERIFY(!app.context().loader().isLoading());
        ASSERT_EQ(browser().mode(), ViewMode::loupe);
        QTRY_VERIFY(main->findChild<InfoPanel *>() && main->findChild<InfoPanel *>()->isVisible());
        processPendingEvents();
        expectFilled(main, face, 1);
        browser().setMode(ViewMode::grid);
        processPendingEvents();
    }

    Browser &browser() { return app.context().browser(); }

    Scenes &scenes() { return app.application().scenes(); }

    // The user picks an appearance on the General page.
    void pick(const QString &appearance)
    {
        auto *settings = qobject_cast<SettingsWindow *>(scenes().open(Scene::settings));
        ASSERT_TRUE(settings);
        settings->tabs()->setCurrentIndex(0);
        QPushButton *button = nullptr;
        const QList<QPushButton *> buttons = settings->findChildren<QPushButton *>();
        for (QPushButton *candidate : buttons) {
            if (candidate->property("appearance").toString() == appearance)
                button = candidate;
        }
        ASSERT_TRUE(button) << appearance.toStdString();
        button->click();
        processPendingEvents();
    }

    // The windows of the app in each of their faces that show text: the grid with the sidebar and the status
    // bar, the loupe with the info panel, every Settings page and the import window.
    void checkEveryWindow(const char *appearance)
    {
        SCOPED_TRACE(appearance);
        MainWindow *main = app.mainWindow();
        browser().setMode(ViewMode::grid);
        processPendingEvents();
        expectReadable(main, "grid");
        expectMarks(main, "grid", true);
        expectMenuBoxes(main);
        expectSendPanelMarks(main);

        browser().panels().setShowFilmstrip(true);
        app.context().opener().open(folder.file(QStringLiteral("IMG_0002.jpg")));
        QTRY_VERIFY(!app.context().loader().isLoading());
        ASSERT_EQ(browser().mode(), ViewMode::loupe);
        QTRY_VERIFY(!main->findChildren<QLabel *>(QStringLiteral("Shutter")).isEmpty());
        QTRY_VERIFY(main->findChild<InfoPanel *>()->mapLink()->isVisible());
        processPendingEvents();
        expectReadable(main, "loupe with the info panel");
        expectMarks(main, "loupe with the info panel", true);
        expectFilled(main, "loupe with the info panel", 1);
        // Secondary text stays visibly lighter than primary text: the row label against its value.
        auto *value = main->findChild<QLabel *>(QStringLiteral("Shutter"));
        QLabel *label = nullptr;
        const QList<QLabel *> labels = value->parentWidget()->findChildren<QLabel *>();
        for (QLabel *candidate : labels) {
            if (candidate->text() == QStringLiteral("Shutter"))
                label = candidate;
        }
        ASSERT_TRUE(label);
        const QColor window = value->palette().color(QPalette::Window);
        const double primary = contrast(over(value->palette().color(QPalette::WindowText), window), window);
        const double secondary = contrast(over(label->palette().color(QPalette::WindowText), window), window);
        EXPECT_LT(secondary, primary * 0.8) << "secondary " << secondary << ":1, primary " << primary << ":1";

        checkCompare();

        checkSettings();

        QWidget *import = scenes().open(Scene::import);
        ASSERT_TRUE(import);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(import));
        processPendingEvents();
        expectReadable(import, "import");
        expectMarks(import, "import", false);
        import->close();
        processPendingEvents();

        if (!copy)
            beginCopy();
        checkProgress("the progress window");
        checkEditorChooser("the editor chooser");
    }

    // Every page of Settings; the rows of the lists are those made when the window was first opened.
    void checkSettings()
    {
        auto *settings = qobject_cast<SettingsWindow *>(scenes().open(Scene::settings));
        ASSERT_TRUE(settings);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        int rowSymbols = 0;
        for (int i = 0; i < settings->tabs()->count(); ++i) {
            settings->tabs()->setCurrentIndex(i);
            processPendingEvents();
            expectReadable(settings, settings->tabs()->tabText(i).toStdString().c_str());
            expectMarks(settings, settings->tabs()->tabText(i).toStdString().c_str(), false);
            QWidget *page = settings->tabs()->currentWidget();
            for (SymbolLabel *label : page->findChildren<SymbolLabel *>())
                rowSymbols += label->isVisible() ? 1 : 0;
            for (SymbolButton *button : page->findChildren<SymbolButton *>())
                rowSymbols += button->isVisible() && button->symbol() == QStringLiteral("minus.circle.fill") ? 1 : 0;
        }
        // The folder and remove of the destination, the drive and remove of the backup, the remove of the
        // editor, the drive and remove of the import backup.
        EXPECT_GE(rowSymbols, 7) << "the walk found the rows' symbols";
    }

    // The compare view's headers: on each pane's capsule, the label (in the accent on the active pane) at
    // its start and the file name (a secondary text) at its end, measured as painted.
    void checkCompare()
    {
        MainWindow *main = app.mainWindow();
        app.context().comparison().toggleCompare();
        ASSERT_EQ(browser().mode(), ViewMode::compare);
        processPendingEvents();
        const QList<ComparePaneView *> panes = main->findChildren<ComparePaneView *>();
        ASSERT_EQ(panes.size(), 2);
        std::vector<std::string> low;
        for (ComparePaneView *pane : panes) {
            const QImage image = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QColor capsule = pane->palette().color(QPalette::Base);
            // The capsule: the run of its colour across the middle of the header, near the top.
            const int middle = 10 + QFontMetrics(pane->font()).height() / 2 + 2;
            int left = -1;
            int right = -1;
            for (int x = 0; x < image.width(); ++x) {
                if (contrast(QColor::fromRgb(image.pixel(x, middle)), capsule) < 1.02) {
                    left = left < 0 ? x : left;
                    right = x;
                }
            }
            ASSERT_GT(right - left, 40) << "the capsule of " << pane->headerTexts().join(' ').toStdString();
            const int top = middle - 6;
            const QRect label(left + 6, top, 30, 12);
            const QRect name(right - 40, top, 34, 12);
            for (const QRect &part : {label, name}) {
                const QColor ink = strongestInk(image, part, capsule);
                const double ratio = contrast(ink, capsule);
                if (ratio < 4.5)
                    low.push_back(QStringLiteral("%1:1 %2 on %3 at %4 of the %5 pane")
                                      .arg(ratio, 0, 'f', 2)
                                      .arg(ink.name(), capsule.name())
                                      .arg(part == label ? QStringLiteral("the label") : QStringLiteral("the name"))
                                      .arg(pane->isActive() ? QStringLiteral("active") : QStringLiteral("other"))
                                      .toStdString());
            }
        }
        app.context().comparison().toggleCompare();
        processPendingEvents();
        std::string list;
        for (const std::string &line : low)
            list += "\n  " + line;
        EXPECT_TRUE(low.empty()) << "the compare headers:" << list;
    }

    // The marks of a window; the main window's toolbar holds a segmented control and its symbols.
    static void expectMarks(QWidget *window, const char *face, bool main)
    {
        const Marks marks = measureMarks(window);
        if (main) {
            EXPECT_GE(marks.segments, 1) << face << ": the walk found the view switch";
            EXPECT_GE(marks.symbols, 4) << face << ": the walk found the toolbar's symbols";
        }
        std::string list;
        for (const std::string &line : marks.low)
            list += "\n  " + line;
        EXPECT_TRUE(marks.low.empty()) << face << ": " << marks.low.size() << " marks below 3:1:" << list;
    }

    // The send panel, open below the Send button: its scope is a segmented control.
    void expectSendPanelMarks(MainWindow *main)
    {
        auto *send = main->findChild<SendButton *>();
        ASSERT_TRUE(send);
        send->toggle();
        QTRY_VERIFY(send->panel() && send->panel()->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(send->panel()->window()));
        processPendingEvents();
        const Marks marks = measureMarks(send->panel()->window());
        expectReadable(send->panel()->window(), "the send panel");
        expectFilled(send->panel()->window(), "the send panel", 3);
        send->toggle();
        processPendingEvents();
        EXPECT_GE(marks.segments, 1) << "the walk found the scope picker";
        std::string list;
        for (const std::string &line : marks.low)
            list += "\n  " + line;
        EXPECT_TRUE(marks.low.empty()) << "the send panel: " << list;
    }

    // The Filter & Sort menu, open over the main window: "Reverse Order" is an empty check box.
    void expectMenuBoxes(MainWindow *main)
    {
        auto *button = main->findChild<FilterSortButton *>();
        ASSERT_TRUE(button);
        QMenu *menu = button->filterMenu();
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        processPendingEvents();
        Marks marks;
        measureMenuBoxes(marks, menu);
        menu->close();
        processPendingEvents();
        EXPECT_GE(marks.boxes, 1) << "the walk found Reverse Order";
        std::string list;
        for (const std::string &line : marks.low)
            list += "\n  " + line;
        EXPECT_TRUE(marks.low.empty()) << "Filter & Sort: " << list;
    }

    static void expectNoneLow(const Marks &marks, const char *face)
    {
        std::string list;
        for (const std::string &line : marks.low)
            list += "\n  " + line;
        EXPECT_TRUE(marks.low.empty()) << face << ": " << marks.low.size() << " below what they need:" << list;
    }

    // The labels and symbols on the accent fills of a window: at least the given number of controls.
    static void expectFilled(QWidget *window, const char *face, int controls)
    {
        const Marks filled = measureFilled(window);
        EXPECT_GE(filled.symbols, controls) << face << ": the walk found the controls on the accent";
        expectNoneLow(filled, face);
    }

    static void expectReadable(QWidget *window, const char *face)
    {
        const Measured measured = measure(window);
        EXPECT_GT(measured.texts, 0) << face << ": the walk found the texts";
        std::string list;
        for (const std::string &line : measured.low)
            list += "\n  " + line;
        EXPECT_TRUE(measured.low.empty())
            << face << ": " << measured.low.size() << " texts below the contrast they need:" << list;
    }

    // The current photo's outline, in the grid and in the filmstrip, as the screen shows it: its solid pixels
    // against the grid around the cell and against the cell's ground inside the ring, and against the strip
    // around it, with the photo unflagged and rejected (a reject's photo is dimmed, its mark is not). And the
    // review meter's bar in the status bar. The lowest ratios go to the figures.
    void checkOutlines(const std::string &face)
    {
        MainWindow *main = app.mainWindow();
        Marks marks;
        // A photo without a badge in its corner, the current one of a single selection.
        browser().setAutoAdvance(false);
        browser().setMode(ViewMode::grid);
        browser().setSelection(2);
        browser().setPicked({});
        const QString photo = browser().photos().at(2);
        // The photo given the flag, settled and current, with no toast over it.
        const auto flagged = [this, &photo](Flag flag) {
            app.context().culling().setFlag(flag, photo);
            QTRY_COMPARE(browser().flag(photo), flag);
            browser().setSelection(2);
            browser().toasts().setFlagToast(QString());
            processPendingEvents();
        };
        const auto named = [&face](Flag flag) {
            return flag == Flag::reject ? face + ", rejected" : face;
        };
        auto *grid = main->findChild<GridView *>();
        ASSERT_TRUE(grid && grid->isVisible());
        QImage image;
        for (const Flag flag : {Flag::reject, Flag::none}) {
            ASSERT_NO_FATAL_FAILURE(flagged(flag));
            image = onScreen(main);
            const QRect square =
                inWindow(main, grid->viewport(), ThumbnailCell::geometry(grid->cellRect(2), {}).square.toAlignedRect());
            // The ring's solid run along the top edge, clear of the rounded corners.
            const QRect top(square.left() + 12, square.top(), square.width() - 24, 2);
            const QColor around = mostPainted(image, top.translated(0, -4));
            const QColor inside = mostPainted(image, top.translated(0, 4));
            const QColor ring = strongestInk(image, top, around);
            marks.check(
                contrast(ring, around), 3.0, named(flag) + ": the grid's outline against the grid", ring, around);
            marks.check(
                contrast(ring, inside), 3.0, named(flag) + ": the grid's outline against its cell", ring, inside);
            lowest.grid = std::min({lowest.grid, contrast(ring, around), contrast(ring, inside)});
            figures << std::fixed << std::setprecision(2) << named(flag) << ": grid " << contrast(ring, around)
                    << ":1 against the grid " << around.name().toStdString() << ", " << contrast(ring, inside)
                    << ":1 against the cell " << inside.name().toStdString() << ", outline "
                    << ring.name().toStdString() << (flag == Flag::reject ? "\n" : "");
        }

        // The review meter, its bar part filled: two photos of six are flagged.
        auto *meter = main->findChild<ReviewProgress *>();
        auto *bar = meter ? meter->findChild<QWidget *>(QStringLiteral("reviewBar")) : nullptr;
        ASSERT_TRUE(bar && bar->isVisible());
        const double review =
            measureBar(marks, image, inWindow(main, bar, bar->rect()), meter->fillWidth(), face + ": the review bar");
        lowest.bars = std::min(lowest.bars, review);
        figures << "; review bar " << review << ":1";

        browser().panels().setShowFilmstrip(true);
        browser().setMode(ViewMode::loupe);
        auto *strip = main->findChild<Filmstrip *>();
        QTRY_VERIFY(strip && strip->isVisible() && strip->viewport()->rect().contains(strip->cellRect(2)));
        for (const Flag flag : {Flag::none, Flag::reject}) {
            ASSERT_NO_FATAL_FAILURE(flagged(flag));
            image = onScreen(main);
            const QRect cell = inWindow(main, strip->viewport(), strip->cellRect(2));
            // The ring lies 1 to 3 pixels outside the thumbnail.
            const QRect stripTop(cell.left() + 10, cell.top() - 3, cell.width() - 20, 2);
            const QColor stripGround = mostPainted(image, stripTop.translated(0, -4));
            const QColor stripRing = strongestInk(image, stripTop, stripGround);
            marks.check(contrast(stripRing, stripGround),
                3.0,
                named(flag) + ": the filmstrip's outline against the strip",
                stripRing,
                stripGround);
            lowest.strip = std::min(lowest.strip, contrast(stripRing, stripGround));
            figures << (flag == Flag::reject ? "; rejected, filmstrip " : "; filmstrip ")
                    << contrast(stripRing, stripGround) << ":1 against the strip " << stripGround.name().toStdString()
                    << ", outline " << stripRing.name().toStdString();
        }
        figures << "\n";
        ASSERT_NO_FATAL_FAILURE(flagged(Flag::none));
        browser().setMode(ViewMode::grid);
        processPendingEvents();
        expectNoneLow(marks, face.c_str());
    }

    void checkToolbarAfterHandOff(QLatin1StringView appearance);
    // Every shares-th accent preset from the share-th on.
    void checkEveryAccent(QLatin1StringView appearance, int share, int shares);

    // The lowest ratios measured, for the run's output.
    struct {
        double grid = 21;
        double strip = 21;
        double bars = 21;
    } lowest;

    std::ostringstream figures;

    TempDir folder;
    TempDir places;
    TempDir applications;
    OwnApplication app;
    std::unique_ptr<JobProgress> copy;
};

} // namespace

TEST_F(Contrast, EveryTextReadsInTheDarkAppearanceFromStartAndAfterEachSwitch)
{
    ASSERT_NO_FATAL_FAILURE(start(Prefs::kAppearanceDark));
    checkEveryWindow("dark from the start");
    pick(QString(Prefs::kAppearanceLight));
    checkEveryWindow("switched to light");
    pick(QString(Prefs::kAppearanceDark));
    checkEveryWindow("switched back to dark");
    pick(QString(Prefs::kAppearanceSystem));
    checkEveryWindow("switched to the system's");
}

TEST_F(Contrast, EveryTextReadsInTheLightAppearanceFromStart)
{
    ASSERT_NO_FATAL_FAILURE(start(Prefs::kAppearanceLight));
    checkEveryWindow("light from the start");
    pick(QString(Prefs::kAppearanceDark));
    checkEveryWindow("switched to dark");
}

// Started with no folder, the toolbar's buttons are disabled; a second launch with a folder (`quorl FOLDER`)
// enables them, and their symbols are then drawn as enabled ones: in the button's text colour, not faded.
void Contrast::checkToolbarAfterHandOff(QLatin1StringView appearance)
{
    ASSERT_NO_FATAL_FAILURE(start(appearance, false));
    MainWindow *main = app.mainWindow();
    QList<SymbolButton *> symbols = main->findChildren<SymbolButton *>();
    symbols.removeIf([](SymbolButton *button) {
        return !button->isVisible();
    });
    ASSERT_TRUE(std::any_of(symbols.begin(), symbols.end(), [](SymbolButton *button) {
        return !button->isEnabled();
    })) << "with no folder some symbols start disabled";

    app.application().delegate().receiveHandOff({folder.path()});
    QTRY_COMPARE(browser().photos().size(), 6);
    QTRY_VERIFY(!app.context().loader().isLoading());
    processPendingEvents();
    const QImage image = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int enabled = 0;
    for (SymbolButton *button : std::as_const(symbols)) {
        if (!button->isEnabled())
            continue;
        ++enabled;
        const QRect box(button->mapTo(main, QPoint(0, 0)), button->size());
        const QColor behind = ground(image, box);
        const QRect symbol(button->mapTo(main, symbolRect(button).topLeft()), symbolRect(button).size());
        const QColor ink = strongestInk(image, symbol, behind);
        const QColor expected = over(button->palette().color(QPalette::Active, QPalette::ButtonText), behind);
        EXPECT_GE(contrast(ink, behind), 3.0) << button->accessibleName().toStdString();
        // Drawn in the enabled colour: the faded one of a disabled button is far lighter or darker.
        EXPECT_LT(contrast(ink, expected), 1.3)
            << button->accessibleName().toStdString() << ": drawn " << ink.name().toStdString() << ", enabled "
            << expected.name().toStdString();
    }
    EXPECT_GE(enabled, 3) << "Enclosing Folder, Filter & Sort, Import at least";
}

TEST_F(Contrast, ToolbarSymbolsShowEnabledOnceASecondLaunchOpensAFolderInTheDarkAppearance)
{
    checkToolbarAfterHandOff(Prefs::kAppearanceDark);
}

TEST_F(Contrast, ToolbarSymbolsShowEnabledOnceASecondLaunchOpensAFolderInTheLightAppearance)
{
    checkToolbarAfterHandOff(Prefs::kAppearanceLight);
}

// Every accent the General page offers, in one appearance picked there after a start in the dark one: the
// texts drawn in the accent (the add rows of Settings, the compare view's label) read at 4.5:1 and the
// symbols drawn in it (the sidebar's favourite star and review ring, the chosen destination of the send
// panel) stand 3:1 apart from what lies under them. One appearance a case, so that the two run side by side.
void Contrast::checkEveryAccent(QLatin1StringView appearance, int share, int shares)
{
    ASSERT_NO_FATAL_FAILURE(start(Prefs::kAppearanceDark));
    MainWindow *main = app.mainWindow();
    browser().setMode(ViewMode::grid);
    beginCopy();
    pick(QString(appearance));
    const QList<Prefs::AccentPreset> &presets = Prefs::accentPresets();
    for (qsizetype i = share; i < presets.size(); i += shares) {
        const Prefs::AccentPreset &preset = presets.at(i);
        SCOPED_TRACE(QStringLiteral("%1 in %2").arg(preset.name, QString(appearance)).toStdString());
        Prefs::kAccentHex.write(app.defaults(), preset.hex);
        processPendingEvents();
        ASSERT_EQ(main->palette().color(QPalette::Highlight), QColor(preset.hex)) << "the accent reached the window";
        expectReadable(main, "grid");
        expectMarks(main, "grid", true);
        ASSERT_NO_FATAL_FAILURE(expectSendPanelMarks(main));
        ASSERT_NO_FATAL_FAILURE(checkPick("the info panel"));
        ASSERT_NO_FATAL_FAILURE(checkProgress("the progress window"));
        ASSERT_NO_FATAL_FAILURE(checkEditorChooser("the editor chooser"));
        ASSERT_NO_FATAL_FAILURE(checkCompare());
        ASSERT_NO_FATAL_FAILURE(checkSettings());
        scenes().open(Scene::settings)->close();
        ASSERT_NO_FATAL_FAILURE(checkOutlines(preset.name.toStdString() + " in " + std::string(appearance.data())));
    }
    std::cout << figures.str();
}

// Each accent takes a second or more: the accents are dealt over a few processes that run side by side, every
// kAccentShares-th accent to one (see QUORL_TESTS_ALONE).
constexpr int kAccentShares = 3;

class ContrastAccents : public Contrast, public ::testing::WithParamInterface<int>
{
};

TEST_P(ContrastAccents, EveryAccentReadsInTheDarkAppearance)
{
    checkEveryAccent(Prefs::kAppearanceDark, GetParam(), kAccentShares);
}

TEST_P(ContrastAccents, EveryAccentReadsInTheLightAppearanceAfterASwitch)
{
    checkEveryAccent(Prefs::kAppearanceLight, GetParam(), kAccentShares);
}

INSTANTIATE_TEST_SUITE_P(Share, ContrastAccents, ::testing::Range(0, kAccentShares));

// The current photo's outline, in the grid and in the filmstrip, with the accents whose raw colour fades into the
// window, and the review and progress bars drawn in them: each stands 3:1 apart from what lies around it as the
// screen shows it, right after each switch of accent or appearance while Quorl runs. Run under Xvfb too
// (tests/manual/outline-contrast-under-xvfb.sh), where the screen is the X server's.
TEST_F(Contrast, TheCurrentPhotosOutlineAndTheBarsStandOutAfterEverySwitch)
{
    ASSERT_NO_FATAL_FAILURE(start(Prefs::kAppearanceLight));
    beginCopy();

    const struct {
        QLatin1StringView appearance;
        const char *accent;
        const char *hex;
    } rows[] = {
        {Prefs::kAppearanceLight, "Amber", "#E6A23C"},
        {Prefs::kAppearanceLight, "Quorl Orange", "#F0603A"},
        {Prefs::kAppearanceLight, "Teal", "#1A9BA8"},
        {Prefs::kAppearanceLight, "Graphite", "#8E8E93"},
        {Prefs::kAppearanceLight, "a custom yellow", "#FFEB3B"},
        {Prefs::kAppearanceDark, "Indigo", "#5856D6"},
        {Prefs::kAppearanceDark, "Blue", "#2F6FEB"},
        {Prefs::kAppearanceDark, "a custom yellow", "#FFEB3B"},
        {Prefs::kAppearanceLight, "Amber", "#E6A23C"},
    };

    QString appearance = QString(Prefs::kAppearanceLight);
    for (const auto &row : rows) {
        const std::string face = std::string(row.accent) + " in " + std::string(row.appearance.data());
        SCOPED_TRACE(face);
        Prefs::kAccentHex.write(app.defaults(), QString::fromLatin1(row.hex));
        if (appearance != row.appearance) {
            appearance = QString(row.appearance);
            pick(appearance);
            scenes().open(Scene::settings)->close();
        }
        processPendingEvents();
        ASSERT_EQ(app.mainWindow()->palette().color(QPalette::Highlight), QColor(QString::fromLatin1(row.hex)));
        ASSERT_NO_FATAL_FAILURE(checkOutlines(face));
        ASSERT_NO_FATAL_FAILURE(checkProgressBars(face));
    }
    std::cout << "measured on " << QGuiApplication::platformName().toStdString() << ":\n"
              << figures.str() << std::fixed << std::setprecision(2) << "lowest: grid " << lowest.grid
              << ":1, filmstrip " << lowest.strip << ":1, bars " << lowest.bars << ":1\n";
}

// The send panel's Size list, open: the size under the pointer is marked in the accent, not in the platform's
// blue.
TEST_F(Contrast, TheSizeListMarksItsItemInTheAccent)
{
    ASSERT_NO_FATAL_FAILURE(start(Prefs::kAppearanceLight));
    MainWindow *main = app.mainWindow();
    auto *send = main->findChild<SendButton *>();
    ASSERT_TRUE(send);
    send->toggle();
    QTRY_VERIFY(send->panel() && send->panel()->isVisible());
    auto *sizes = send->panel()->findChild<SizePicker *>();
    ASSERT_TRUE(sizes);
    sizes->showPopup();
    QAbstractItemView *list = sizes->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    processPendingEvents();
    const QRect row = list->visualRect(list->currentIndex());
    ASSERT_FALSE(row.isEmpty());
    const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor fill = mostPainted(image, row);
    const QColor accent(Prefs::kAccentHex.fallback);
    EXPECT_LT(contrast(fill, accent), 1.1)
        << "marked in " << fill.name().toStdString() << ", the accent is " << accent.name().toStdString();
    sizes->hidePopup();
    send->toggle();
}

// Every text the windows show, measured as a reader's eye meets it: the colour it is drawn in against the
// colour painted behind it, in the light and the dark appearance, at start and after a switch while running.

#include "ExifEdit.h"
#include "TestApplication.h"
#include "TestSupport.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Scenes.h"
#include "app/ui/SettingsWindow.h"
#include "browser/FolderLoader.h"
#include "browser/FolderOpener.h"
#include "chrome/Prefs.h"
#include "chrome/ui/Appearance.h"
#include "context/AppContext.h"
#include "import/ui/ImportWindow.h"
#include "model/Browser.h"
#include "model/Panels.h"
#include "widgets/ElidedLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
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

// The colour most of a rectangle of the window is painted in: what the text sits on.
QColor ground(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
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
        const QColor ink = over(palette.color(widget->foregroundRole()), behind);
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

    // The application as main() starts it with the stored appearance, on a folder of photos (one with EXIF)
    // and a subfolder.
    void start(QLatin1StringView appearance)
    {
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(writeImage(
                folder.file(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))), 64, 48, Qt::gray));
        editExif(folder.file(QStringLiteral("IMG_0002.jpg")), [](Exiv2::ExifData &exif) {
            exif["Exif.Image.Make"] = std::string("ACME");
            exif["Exif.Image.Model"] = std::string("X100");
            setExifValue(exif, "Exif.Photo.ExposureTime", Exiv2::unsignedRational, "1/250");
        });
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Edits")));
        Prefs::kAppearance.write(app.defaults(), QString(appearance));
        app.application().finishLaunching();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.mainWindow()));
        app.context().opener().open(folder.path());
        QTRY_VERIFY(!app.context().loader().isLoading());
        QTRY_COMPARE(browser().photos().size(), 6);
    }

    Browser &browser() { return app.context().browser(); }

    Scenes &scenes() { return app.application().scenes(); }

    // The user picks an appearance on the General page.
    void pick(const QString &appearance)
    {
        auto *settings = qobject_cast<SettingsWindow *>(scenes().open(QString::fromLatin1(Scenes::kSettings)));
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

        browser().panels().setShowFilmstrip(true);
        app.context().opener().open(folder.file(QStringLiteral("IMG_0002.jpg")));
        QTRY_VERIFY(!app.context().loader().isLoading());
        ASSERT_EQ(browser().mode(), ViewMode::loupe);
        QTRY_VERIFY(!main->findChildren<QLabel *>(QStringLiteral("Shutter")).isEmpty());
        processPendingEvents();
        expectReadable(main, "loupe with the info panel");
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

        auto *settings = qobject_cast<SettingsWindow *>(scenes().open(QString::fromLatin1(Scenes::kSettings)));
        ASSERT_TRUE(settings);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        for (int i = 0; i < settings->tabs()->count(); ++i) {
            settings->tabs()->setCurrentIndex(i);
            processPendingEvents();
            expectReadable(settings, settings->tabs()->tabText(i).toStdString().c_str());
        }

        QWidget *import = scenes().open(QString::fromLatin1(Scenes::kImport));
        ASSERT_TRUE(import);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(import));
        processPendingEvents();
        expectReadable(import, "import");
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

    TempDir folder;
    OwnApplication app;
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

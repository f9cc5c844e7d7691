/*
 * Checks the status bar widget against a live browser. It covers which labels show with no folder,
 * in the grid, with a selection and in the loupe, how a narrow bar shortens the file name, and how
 * the review meter counts, fills and announces a fully reviewed folder. The Status fixture builds
 * the bar on first use, so a test can set up the browser before the bar exists. It opens folders
 * of numbered photos through the context's loader. Each change is followed by settle(), because
 * the bar only reflects the browser's state after pending events have run.
 */
#include "app/StatusBar.h"

#include "BarsFixture.h"
#include "app/ReviewProgress.h"
#include "browserstate/Panels.h"
#include "browserstate/ReviewMeter.h"
#include "browserstate/Toasts.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "widgets/ElidedLabel.h"
#include "widgets/StatusBrand.h"
#include "widgets/TextTone.h"
#include "widgets/Tip.h"

#include <QImage>
#include <QJsonValue>
#include <QLabel>
#include <QPixmap>

#include <cmath>

#include <gtest/gtest.h>

using namespace quorl;

namespace
{

class Status : public test::BarsFixture
{
protected:
    // Creates the bar on the first call and shows it at 1100 by 26, which is wide enough for the
    // whole key hint. Later calls return the same bar, so anything set before the first call is
    // already in the browser the bar is built from.
    StatusBar &bar()
    {
        if (!m_bar) {
            m_bar = std::make_unique<StatusBar>(browser());
            show(*m_bar, QSize(1100, 26));
        }
        return *m_bar;
    }

    // count photos named IMG_01.jpg …, opened.
    QStringList openFolder(int count, const QString &sub = QString())
    {
        QStringList paths;
        // An empty sub puts the photos straight in the test folder and loads that folder.
        // Otherwise each name gets a "sub/" prefix, so the photos land in that subfolder and the
        // subfolder is what gets loaded.
        const QString prefix = sub.isEmpty() ? QString() : sub + QLatin1Char('/');
        // Numbers are zero-padded to two digits, so a count of 3 gives IMG_01.jpg, IMG_02.jpg and
        // IMG_03.jpg, which sort by name in number order up to 99.
        for (int i = 1; i <= count; ++i)
            paths.append(add(prefix + QStringLiteral("IMG_%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
        context().loader().load(sub.isEmpty() ? dir.path() : dir.file(sub));
        return paths;
    }

    QString meter() { return bar().reviewProgress()->text(); }

    bool meterShown() { return bar().reviewProgress()->isVisible(); }

    // Lets the bar take in the browser's latest changes.
    void settle() { test::processPendingEvents(); }

private:
    // Stays null until bar() is first called; the fixture owns the bar.
    std::unique_ptr<StatusBar> m_bar;
};

} // namespace

TEST_F(Status, NoFolderShowsTheHintAndTheMarkOnly)
{
    EXPECT_FALSE(bar().selectionLabel()->isVisible());
    EXPECT_FALSE(bar().positionLabel()->isVisible());
    EXPECT_FALSE(bar().countsLabel()->isVisible());
    EXPECT_FALSE(meterShown());
    EXPECT_TRUE(bar().keyHintLabel()->isVisible());
    // This is the grid's key hint, the same text StatusLine::keyHintFor(ViewMode::grid) is checked
    // to return.
    EXPECT_EQ(bar().keyHintLabel()->text(),
        QStringLiteral("Ctrl-click or Shift-click to select several \u00b7 C compare \u00b7 P / X flag \u00b7 "
                       "1\u20135 stars \u00b7 F full screen"));
    // With room to spare the hint is shown whole.
    EXPECT_EQ(bar().keyHintLabel()->shownText(), bar().keyHintLabel()->text());
    EXPECT_TRUE(bar().brand()->isVisible());
}

TEST_F(Status, WhereTheUserIs)
{
    const QStringList photos = openFolder(20);
    settle();
    EXPECT_TRUE(bar().positionLabel()->isVisible());
    // Nothing is selected yet, so the first photo is current and the position reads 1 of 20.
    EXPECT_EQ(bar().positionLabel()->text(), QStringLiteral("1 of 20"));
    EXPECT_EQ(bar().fileNameLabel()->text(), QStringLiteral("IMG_01.jpg"));
    // No photo carries a flag, so both counts are zero and use their plural forms.
    EXPECT_EQ(bar().countsLabel()->text(), QStringLiteral("0 picks \u00b7 0 rejects"));

    // Picks indices 1, 3 and 5 (IMG_02, IMG_04, IMG_06). With several photos picked, the selection
    // count takes the lead place and the position label hides.
    browser().setPicked({photos.at(1), photos.at(3), photos.at(5)});
    settle();
    EXPECT_TRUE(bar().selectionLabel()->isVisible());
    EXPECT_EQ(bar().selectionLabel()->text(), QStringLiteral("3 of 20 selected"));
    EXPECT_FALSE(bar().positionLabel()->isVisible());

    // The loupe shows the position for the same selection, and no mark beside the info panel.
    browser().panels().setShowInfo(true);
    browser().setMode(ViewMode::loupe);
    settle();
    EXPECT_FALSE(bar().selectionLabel()->isVisible());
    EXPECT_TRUE(bar().positionLabel()->isVisible());
    EXPECT_FALSE(bar().brand()->isVisible());
    // The loupe's hint drops the advice on selecting several photos and adds the zoom and rotate
    // keys.
    EXPECT_EQ(bar().keyHintLabel()->text(),
        QStringLiteral(
            "P / X flag \u00b7 1\u20135 stars \u00b7 Z 100% \u00b7 R rotate \u00b7 C compare \u00b7 F full screen"));
    // Closing the info panel brings the brand back in the same loupe mode, so its absence came
    // from the panel, not from the mode.
    browser().panels().setShowInfo(false);
    settle();
    EXPECT_TRUE(bar().brand()->isVisible());
}

TEST_F(Status, ALongFileNameIsCutInTheMiddle)
{
    const QString name = QStringLiteral("A_very_long_file_name_from_a_camera_that_names_everything_at_length_0001.jpg");
    add(name);
    context().loader().load(dir.path());
    settle();
    // The bar is narrowed after loading, so it must share less room among labels that already hold
    // their text.
    bar().resize(620, 26);
    settle();
    // The key hint gave up its room first.
    EXPECT_EQ(bar().keyHintLabel()->width(), 0);
    const QString shown = bar().fileNameLabel()->shownText();
    EXPECT_LT(shown.size(), name.size());
    // U+2026 is the ellipsis. The shown text keeps both the "A_" start and the ".jpg" end, which
    // shows the cut fell in the middle.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("A_")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".jpg")));
    // The position keeps its full text while the file name is cut.
    EXPECT_EQ(bar().positionLabel()->text(), QStringLiteral("1 of 1"));
}

TEST_F(Status, ReviewMeterAndTheAllReviewedToast)
{
    browser().setAutoAdvance(false);
    const QStringList photos = openFolder(3);
    settle();
    // No photo is flagged or rated yet, so the meter reads 0 of 3 at 0 %.
    EXPECT_EQ(meter(), QStringLiteral("0 of 3 reviewed \u00b7 0 %"));
    EXPECT_EQ(tipText(bar().reviewProgress()),
        QStringLiteral("Picked, rejected or starred. Show only the rest with Filter & Sort \u203a Unreviewed."));

    context().culling().setFlag(Flag::pick, photos.at(0));
    // A rating alone counts as reviewed, just as a flag does. One pick and one 2-star rating make
    // 2 of 3.
    context().culling().setRating(2, photos.at(1));
    settle();
    // The percent is truncated, not rounded: 2/3 is 66.67 and shows as 66 %.
    EXPECT_EQ(meter(), QStringLiteral("2 of 3 reviewed \u00b7 66 %"));
    // The fill is proportional. A full fill is 110 pixels, so two of three reviewed gives 110 × 2
    // / 3, about 73.3.
    EXPECT_DOUBLE_EQ(bar().reviewProgress()->fillWidth(), 110.0 * 2 / 3);

    context().culling().setFlag(Flag::reject, photos.at(2));
    // The third review completes the folder. The toast arrives later, so QTRY_COMPARE polls until
    // it appears.
    QTRY_COMPARE(browser().toasts().flagToast(), QStringLiteral("All 3 photos reviewed \u2713"));
    // Once the folder is complete, the meter drops the fraction and the percent.
    EXPECT_EQ(meter(), QStringLiteral("All 3 reviewed"));

    // Clearing one flag and setting it again announces again.
    context().culling().setFlag(Flag::none, photos.at(2));
    settle();
    EXPECT_EQ(meter(), QStringLiteral("2 of 3 reviewed \u00b7 66 %"));
    // Rejecting the photo again completes the folder a second time, and the toast is shown again.
    context().culling().setFlag(Flag::reject, photos.at(2));
    QTRY_COMPARE(browser().toasts().flagToast(), QStringLiteral("All 3 photos reviewed \u2713"));
}

// Once every photo is reviewed the meter shows a check mark in the accent; a switch of accent while it shows
// redraws the mark in the new one, standing 3:1 apart from the bar.
TEST_F(Status, TheAllReviewedCheckFollowsASwitchOfAccent)
{
    browser().setAutoAdvance(false);
    const QStringList photos = openFolder(2);
    context().culling().setFlag(Flag::pick, photos);
    settle();
    ASSERT_EQ(meter(), QStringLiteral("All 2 reviewed"));
    QLabel *check = nullptr;
    // Finds the meter's child label that holds a pixmap, which is the check mark. If several did,
    // the last one found would be kept.
    for (QLabel *label : bar().reviewProgress()->findChildren<QLabel *>()) {
        if (!label->pixmap().isNull())
            check = label;
    }
    ASSERT_TRUE(check);
    // Three accents of clearly different hue. Each sets Window to grey 239 and Highlight to the
    // accent in both the active and inactive groups, so the result does not depend on window
    // focus.
    for (const QColor &accent : {QColor(0xE6A23C), QColor(0x2F6FEB), QColor(0x0F9D74)}) {
        QPalette palette = bar().palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Window, QColor(239, 239, 239));
            palette.setColor(group, QPalette::Highlight, accent);
        }
        bar().setPalette(palette);
        settle();
        // The mark's most saturated pixel: where it is drawn solid.
        const QImage mark = check->pixmap().toImage();
        QColor drawn;
        for (int y = 0; y < mark.height(); ++y) {
            for (int x = 0; x < mark.width(); ++x) {
                const QColor pixel = mark.pixelColor(x, y);
                // Only fully opaque pixels count, so edge pixels blended into transparency cannot
                // win.
                if (pixel.alpha() == 255 && (!drawn.isValid() || pixel.hslSaturation() > drawn.hslSaturation()))
                    drawn = pixel;
            }
        }
        ASSERT_TRUE(drawn.isValid());
        // Hue must be within 0.05 on Qt's 0 to 1 scale, about 18 degrees. The mark may be lighter
        // or darker than the accent, but it keeps the accent's hue.
        EXPECT_LT(std::abs(drawn.hslHueF() - accent.hslHueF()), 0.05)
            << "the mark in " << drawn.name().toStdString() << ", the accent " << accent.name().toStdString();
        // Requires a contrast ratio of at least 3 against the grey 239 the bar's palette was
        // given.
        EXPECT_GE(TextTones::contrast(drawn, QColor(239, 239, 239)), 3.0) << drawn.name().toStdString();
    }
}

TEST_F(Status, OpeningAFullyReviewedFolderAnnouncesNothing)
{
    // Opens two untagged top-level photos first, so the later load moves from a partly reviewed
    // folder into a complete one.
    openFolder(2);
    // The Pick and Reject tags are written in the files, so both photos are reviewed as soon as
    // the folder loads.
    addTagged(QStringLiteral("done/A.jpg"), {QStringLiteral("Pick")});
    addTagged(QStringLiteral("done/B.jpg"), {QStringLiteral("Reject")});
    settle();
    EXPECT_EQ(meter(), QStringLiteral("0 of 2 reviewed \u00b7 0 %"));
    context().loader().load(dir.file(QStringLiteral("done")));
    settle();
    EXPECT_EQ(meter(), QStringLiteral("All 2 reviewed"));
    // A folder that arrives fully reviewed through a load does not trigger the announcement, so
    // the flag toast stays empty.
    EXPECT_EQ(browser().toasts().flagToast(), QString());
}

TEST_F(Status, SwitchedOffNoMeterAndNoToast)
{
    browser().setAutoAdvance(false);
    const QStringList photos = openFolder(2);
    context().culling().setFlag(Flag::pick, photos.at(0));
    settle();
    // One pick of two photos makes the meter visible before it is switched off.
    ASSERT_TRUE(meterShown());
    ReviewMeter::setShown(defaults(), false);
    settle();
    EXPECT_FALSE(meterShown());
    context().culling().setFlag(Flag::pick, photos.at(1));
    settle();
    // With the meter off, completing the folder shows only the ordinary flag toast "Pick", not the
    // all-reviewed one.
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Pick"));
    // Turned on again over a fully reviewed folder: the label, still no toast.
    ReviewMeter::setShown(defaults(), true);
    settle();
    EXPECT_TRUE(meterShown());
    EXPECT_EQ(meter(), QStringLiteral("All 2 reviewed"));
    // The toast is still the last flag toast, so switching the meter on does not announce a
    // completion reached while it was off.
    EXPECT_EQ(browser().toasts().flagToast(), QStringLiteral("Pick"));
}

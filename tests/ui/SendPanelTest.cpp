/*
 * Tests the send panel the way a screen reader and a keyboard user meet it, by walking Qt's
 * accessibility tree, pressing controls through their accessible actions and sending keys to
 * whatever has the focus. The fixture writes five photos (two tagged Pick, three tagged Reject)
 * and loads them before each test. A test then either pops up a panel or builds one directly, and
 * checks the choices, counts and button states it shows against the Browser, SendStore and
 * Connections shared through the test context. The settings page tests drive the same store from
 * DestinationsSettingsView, with folder requests answered by the test shell.
 */
#include "send/ui/SendPanel.h"

#include "TestContext.h"
#include "TestSupport.h"
#include "ViewParts.h"
#include "browserstate/Browser.h"
#include "browsing/Culling.h"
#include "browsing/FolderLoader.h"
#include "context/AppContext.h"
#include "files/PhotoFileActions.h"
#include "platform/Defaults.h"
#include "platform/FileTags.h"
#include "platform/Lanes.h"
#include "send/Connections.h"
#include "send/SendPanelModel.h"
#include "send/SendStore.h"
#include "send/Transfers.h"
#include "send/ui/DestinationsSettingsView.h"
#include "send/ui/SendButton.h"
#include "send/ui/SendRows.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace quorl;
using quorl::test::TempDir;

namespace
{

// What a screen reader finds in a window: every element with the role, in tree order, leaving out what the
// window hides.
QList<QAccessibleInterface *> elements(QWidget *root, QAccessible::Role role)
{
    // Elements are appended before their children, so the list comes out in depth-first tree
    // order, the order a reader meets them in.
    QList<QAccessibleInterface *> found;
    // Held in a std::function so the lambda can call itself for each child.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *element) {
        // A child or the root may have no accessible interface; the walk stops there instead of
        // dereferencing null.
        if (!element)
            return;
        // A widget hidden relative to root is left out with its whole subtree. The root itself is
        // never tested, so a panel that was built but never popped up is still walked.
        if (auto *widget = qobject_cast<QWidget *>(element->object());
            widget && widget != root && !widget->isVisibleTo(root))
            return;
        // Matching does not end the descent, so an element of the role can still contain others of
        // the same role.
        if (element->role() == role)
            found.append(element);
        for (int i = 0; i < element->childCount(); ++i)
            walk(element->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(root));
    return found;
}

// Returns the first element in tree order whose name matches, or null, which the tests check with
// ASSERT_TRUE or compare to nullptr.
QAccessibleInterface *element(QWidget *root, QAccessible::Role role, const QString &name)
{
    for (QAccessibleInterface *candidate : elements(root, role)) {
        if (candidate->text(QAccessible::Name) == name)
            return candidate;
    }
    return nullptr;
}

QStringList names(const QList<QAccessibleInterface *> &list)
{
    QStringList result;
    for (QAccessibleInterface *element : list)
        result.append(element->text(QAccessible::Name));
    return result;
}

// A reader's press, returning once the control took it: a choice at once, a plain button a moment later, as under
// a pointer.
bool press(QAccessibleInterface *element)
{
    // A null element, or a control that offers no press action, returns false without acting.
    // Disabled controls in the transfer test expose an empty action list, so this is the path they
    // take.
    QAccessibleActionInterface *actions = element ? element->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    // The spy is attached before the action, so a click emitted during doAction is already
    // counted; otherwise the press waits up to 5 s for a later one.
    QSignalSpy clicked(element->object(), SIGNAL(clicked(bool)));
    actions->doAction(QAccessibleActionInterface::pressAction());
    return !clicked.isEmpty() || clicked.wait(5000);
}

// The name a reader would announce for the focus widget, or an empty string when nothing has the
// focus.
QString focusedName()
{
    QWidget *focused = QApplication::focusWidget();
    QAccessibleInterface *element = focused ? QAccessible::queryAccessibleInterface(focused) : nullptr;
    return element ? element->text(QAccessible::Name) : QString();
}

// A key as a keyboard user presses it in the popup: to the widget with the focus, else to the popup.
void key(Qt::Key which, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The tests that use this first wait until the panel is the active popup, so the keys reach
    // its controls.
    QTest::keyClick(static_cast<QWidget *>(nullptr), which, modifiers);
}

// Fixture with five loaded photos: IMG_1 and IMG_2 are picks and IMG_3 to IMG_5 are rejects, which
// gives the counts of 2, 3 and 5 that the tests expect.
class SendPanelView : public ::testing::Test
{
protected:
    // Members are built in declaration order: settings before defaults, which reads a file in it,
    // and defaults before own, which takes it. Moving the declarations would hand defaults a path
    // in an unbuilt directory.
    SendPanelView()
        : defaults(settings.file(QStringLiteral("settings.json")))
        , own(defaults)
    {
        for (int i = 1; i <= 5; ++i) {
            const QString photo = dir.file(QStringLiteral("IMG_%1.JPG").arg(i));
            EXPECT_TRUE(test::writeBytes(photo, "photo"));
            if (i <= 2)
                EXPECT_TRUE(FileTags::write(photo, {QStringLiteral("Pick")}));
            else
                EXPECT_TRUE(FileTags::write(photo, {QStringLiteral("Reject")}));
        }
        // Opens dir with IMG_1.JPG as the starting photo.
        context.loader().load(dir.path(), dir.file(QStringLiteral("IMG_1.JPG")));
    }

    // The caller owns the heap panel. A press on some rows makes it go away, so the tests watch it
    // through QPointer or delete it themselves.
    SendPanel *shownPanel()
    {
        auto *panel = new SendPanel(test::sendPanelParts(context));
        panel->popUp(QRect(0, 0, 60, 24));
        return panel;
    }

    // The settings file lives in its own directory, so the loaded folder holds only the five
    // photos.
    TempDir settings, dir;
    Defaults defaults;
    test::TestContext own;
    AppContext &context = own.context;
    Browser &browser = context.browser();
    SendStore &store = context.sendStore();
};

} // namespace

TEST_F(SendPanelView, ShowsTheDefaultsAndRunsTheRejectsRowAfterClosing)
{
    // A shown panel whose rows are checked for their defaults before any choice is made.
    SendPanel *panel = shownPanel();
    QAccessibleInterface *scope = element(panel, QAccessible::Grouping, QStringLiteral("Send"));
    ASSERT_TRUE(scope);
    // The four scope choices come first in tree order, ahead of the destination and format
    // choices.
    EXPECT_EQ(names(elements(panel, QAccessible::RadioButton)).mid(0, 4),
        (QStringList{QStringLiteral("Picks · 2"),
            QStringLiteral("Selected · 1"),
            QStringLiteral("This photo"),
            QStringLiteral("All · 5")}));
    EXPECT_TRUE(element(panel, QAccessible::RadioButton, QStringLiteral("Picks · 2"))->state().checked);

    // No destinations: another folder is the one choice, and it is chosen.
    QAccessibleInterface *other = element(panel, QAccessible::RadioButton, QStringLiteral("Other folder…"));
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->state().checkable);
    EXPECT_TRUE(other->state().checked);
    EXPECT_EQ(other->text(QAccessible::Description), QStringLiteral("chosen after you press Copy or Move"));
    // With no stored destinations, only the Other folder row is offered.
    EXPECT_EQ(panel->choiceRows().size(), 1);

    QAccessibleInterface *copy = element(panel, QAccessible::Button, QStringLiteral("Copy"));
    ASSERT_TRUE(copy);
    // The default scope is Picks, so Copy counts the two picks.
    EXPECT_EQ(copy->text(QAccessible::Description), QStringLiteral("Copy 2 photos")) << "the picks";
    EXPECT_FALSE(copy->state().disabled);
    EXPECT_EQ(panel->copyButton()->text(), QStringLiteral("Copy 2"));
    EXPECT_TRUE(element(panel, QAccessible::Button, QStringLiteral("Edit destinations…")));

    // The confirmation is declined, so the rejects are only asked about and never moved.
    bool asked = false;
    own.shell.confirmation = [&asked](const Confirmation &) {
        asked = true;
        return false;
    };
    QPointer<SendPanel> alive(panel);
    // The row's name counts the three rejects.
    ASSERT_TRUE(press(element(panel, QAccessible::Button, QStringLiteral("Move 3 Rejects to Trash…"))));
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    EXPECT_FALSE(asked) << "the action waits until the panel is gone";
    // The confirmation comes on a later turn of the event loop, after the panel closed; QTRY turns
    // the loop for up to 10 s until it does.
    QTRY_VERIFY_WITH_TIMEOUT(asked, 10000);

    // The other row of the foot is the menu's Settings… command: the panel closes and Settings opens in the
    // same turn.
    SendPanel *again = shownPanel();
    QPointer<SendPanel> second(again);
    ASSERT_TRUE(press(element(again, QAccessible::Button, QStringLiteral("Edit destinations…"))));
    EXPECT_TRUE(second.isNull() || !second->isVisible());
    // The shell records each call it receives; exactly one openSettings call is expected.
    EXPECT_EQ(own.shell.calls.count(QStringLiteral("openSettings")), 1);
}

TEST_F(SendPanelView, NothingActsWhileATransferRunsOrWithoutRejects)
{
    // While a transfer runs, the panel as a whole is disabled.
    browser.setIsTransferring(true);
    {
        // Never shown, yet walked fully, because elements() never filters out the root.
        SendPanel busy(test::sendPanelParts(context));
        EXPECT_FALSE(busy.isEnabled());
        for (const auto role : {QAccessible::Button, QAccessible::RadioButton}) {
            for (QAccessibleInterface *control : elements(&busy, role)) {
                EXPECT_TRUE(control->state().disabled) << control->text(QAccessible::Name).toStdString();
                // An empty action list is what makes press() return false for these controls.
                EXPECT_TRUE(control->actionInterface()->actionNames().isEmpty());
            }
        }
    }
    browser.setIsTransferring(false);

    // The rejects gone: the row reads 0, dimmed, and cannot be pressed.
    for (const QString &photo : browser.allPhotos()) {
        if (browser.flags().value(photo) == Flag::reject)
            context.culling().setFlag(Flag::none, photo);
    }
    ASSERT_EQ(browser.count(Flag::reject), 0);
    SendPanel panel(test::sendPanelParts(context));
    QAccessibleInterface *rejects = element(&panel, QAccessible::Button, QStringLiteral("Move 0 Rejects to Trash…"));
    ASSERT_TRUE(rejects);
    EXPECT_TRUE(rejects->state().disabled);
    EXPECT_FALSE(press(rejects));
    EXPECT_TRUE(panel.rejectsRow()->isDimmed());
}

TEST_F(SendPanelView, DestinationsAreChosenByClickOrArrowKeysAndDecideCopyAndMove)
{
    TempDir archive;
    SendLocation here = SendLocation::forFolder(archive.path(), QStringLiteral("Archive"));
    SendLocation gone = SendLocation::forFolder(dir.file(QStringLiteral("Unplugged")), QStringLiteral("NAS"));
    // The Unplugged folder is never created, so NAS is listed first but cannot be reached.
    store.setDestinations({gone, here});

    SendPanel *panel = shownPanel();
    // key() reaches the focus widget only once the popup is active, so the test waits for that
    // first.
    panel->activateWindow();
    QApplication::setActiveWindow(panel);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == panel, 10000);
    // The folders are looked at by a worker; the rows show its answers when they come.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return element(panel, QAccessible::RadioButton, QStringLiteral("Archive"))->state().checked;
    }));
    // Indices 4 to 6 skip the four scope choices that come first.
    EXPECT_EQ(names(elements(panel, QAccessible::RadioButton)).mid(4, 3),
        (QStringList{QStringLiteral("NAS"), QStringLiteral("Archive"), QStringLiteral("Other folder…")}));
    QAccessibleInterface *nas = element(panel, QAccessible::RadioButton, QStringLiteral("NAS"));
    EXPECT_EQ(nas->text(QAccessible::Description), QStringLiteral("not connected"));
    EXPECT_FALSE(nas->state().checked) << "the first connected destination is the default";
    EXPECT_TRUE(element(panel, QAccessible::RadioButton, QStringLiteral("Archive"))->state().checked);
    // The first choice row is NAS, which is not available.
    EXPECT_FALSE(panel->choiceRows().first()->isAvailable());

    // Tab reaches the chosen scope, then the chosen destination; the arrows move each choice.
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("Picks · 2"));
    key(Qt::Key_Right);
    EXPECT_EQ(focusedName(), QStringLiteral("Selected · 1"));
    EXPECT_EQ(panel->model().scope(), SendScope::selected);
    EXPECT_EQ(panel->copyButton()->text(), QStringLiteral("Copy 1"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("Archive"));
    key(Qt::Key_Up);
    EXPECT_EQ(focusedName(), QStringLiteral("NAS"));
    EXPECT_TRUE(nas->state().checked) << "a dimmed destination can still be chosen";
    // With an unreachable destination chosen, neither Copy nor Move can run.
    EXPECT_FALSE(panel->copyButton()->isEnabled());
    EXPECT_FALSE(panel->moveButton()->isEnabled());
    key(Qt::Key_Up);
    EXPECT_EQ(focusedName(), QStringLiteral("NAS")) << "the list does not wrap";
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("JPG"))
        << "the unchosen rows, the disabled tiles and the backup switch without locations are no Tab stops";
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), QStringLiteral("NAS"));
    // Two steps down go from NAS past Archive to Other folder.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(focusedName(), QStringLiteral("Other folder…"));
    EXPECT_TRUE(panel->copyButton()->isEnabled());
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("Copy"));

    // A click on a row chooses it as well; a destination removed meanwhile leaves nothing chosen.
    ASSERT_TRUE(press(element(panel, QAccessible::RadioButton, QStringLiteral("Archive"))));
    EXPECT_TRUE(panel->copyButton()->isEnabled());
    // Archive, the chosen destination, is removed, so no row stays selected and Copy turns off.
    store.setDestinations({gone});
    test::processPendingEvents(); // new rows show on the next turn
    EXPECT_EQ(names(elements(panel, QAccessible::RadioButton)).mid(4, 3),
        (QStringList{QStringLiteral("NAS"), QStringLiteral("Other folder…"), QStringLiteral("JPG")}));
    for (const ChoiceRow *row : panel->choiceRows())
        EXPECT_FALSE(row->isSelected());
    EXPECT_FALSE(panel->copyButton()->isEnabled());

    // Escape closes the popup.
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SendPanelView, TheKeyboardRunsARowAfterThePanelCloses)
{
    bool asked = false;
    own.shell.confirmation = [&asked](const Confirmation &) {
        asked = true;
        return false;
    };
    SendPanel *panel = shownPanel();
    QApplication::setActiveWindow(panel);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == panel, 10000);
    QPointer<SendPanel> alive(panel);
    // Backtab walks backwards through the tab stops: first the Settings row of the foot, then the
    // rejects row.
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), QStringLiteral("Edit destinations…"));
    key(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), QStringLiteral("Move 3 Rejects to Trash…"));
    // Return runs the focused row; the confirmation is asked only once the panel is gone.
    key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(asked, 10000);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(SendPanelView, TilesCountThePhotosTheyCover)
{
    // The tip counts in the singular only for 1: "1 photo", but "0 photos" and "2 photos".
    for (const auto &[title, count, tip] : {std::tuple{"Copy", 12, "Copy 12 photos"},
             std::tuple{"Export", 1, "Export 1 photo"},
             std::tuple{"Move", 0, "Move 0 photos"},
             std::tuple{"Move", 2, "Move 2 photos"}})
        EXPECT_EQ(BigActionButton::tipFor(QString::fromUtf8(title), count), QString::fromUtf8(tip));

    // Picks chosen with no pick left: every tile shows 0 and is disabled.
    SendPanel *panel = shownPanel();
    // All covers the five photos, so Export reads 5.
    ASSERT_TRUE(press(element(panel, QAccessible::RadioButton, QStringLiteral("All · 5"))));
    EXPECT_EQ(panel->exportButton()->text(), QStringLiteral("Export 5"));
    ASSERT_TRUE(press(element(panel, QAccessible::RadioButton, QStringLiteral("Picks · 2"))));
    // With every flag cleared, the chosen Picks scope covers nothing, so each tile drops to 0.
    for (const QString &photo : browser.allPhotos())
        context.culling().setFlag(Flag::none, photo);
    for (const BigActionButton *tile : {panel->copyButton(), panel->moveButton(), panel->exportButton()}) {
        EXPECT_EQ(tile->count(), 0);
        EXPECT_FALSE(tile->isEnabled());
    }
    EXPECT_EQ(element(panel, QAccessible::Button, QStringLiteral("Export"))->text(QAccessible::Description),
        QStringLiteral("Export 0 photos"));
    // shownPanel hands over ownership, so the test frees the panel itself.
    delete panel;
}

TEST(SendRows, ATintColoursSymbolAndTitleAndADisabledTileTakesNoClick)
{
    // The fifth argument separates the secondary style (true) from the primary (false) below; the
    // sixth is the tint, taken from the palette.
    PanelRow tinted(
        QStringLiteral("trash"), QStringLiteral("Rejects"), std::nullopt, false, true, Looks::destructive, {});
    const QColor red = Looks::destructive(tinted.palette());
    // A loose test for red: the red channel must exceed three times the larger of green and blue.
    // For example, a red of 200 passes only while green and blue both stay under 67.
    EXPECT_GT(red.red(), 3 * std::max(red.green(), red.blue())) << red.name().toStdString();
    EXPECT_EQ(tinted.iconColor(), red);
    EXPECT_EQ(tinted.titleColor(), red) << "the tint wins over the secondary style";
    PanelRow secondary(QStringLiteral("gearshape"), QStringLiteral("Edit"), std::nullopt, false, true, nullptr, {});
    PanelRow primary(QStringLiteral("gearshape"), QStringLiteral("Edit"), std::nullopt, false, false, nullptr, {});
    EXPECT_EQ(secondary.titleColor(), secondary.iconColor());
    EXPECT_NE(primary.titleColor(), primary.iconColor());
    EXPECT_EQ(primary.titleColor(), primary.palette().color(QPalette::WindowText));

    int runs = 0;
    // The tile starts disabled with a count of 3, so the first click does not run it.
    BigActionButton tile(QStringLiteral("Copy"), 3, QStringLiteral("doc.on.doc"), false, [&runs] {
        ++runs;
    });
    tile.show();
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    // set() takes a count and an enabled state; once enabled, the same click runs the tile once.
    tile.set(3, true);
    QTest::mouseClick(&tile, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    // The tile keeps its fixed size.
    EXPECT_EQ(tile.size(), BigActionButton::kSize);
}

TEST_F(SendPanelView, TheButtonOpensAFreshPanelAndClosesIt)
{
    SendButton button(test::sendPanelParts(context));
    // The first toggle opens a new panel and the second closes it. The button's pointer clears on
    // a later turn, hence the QTRY.
    button.toggle();
    ASSERT_TRUE(button.panel());
    button.toggle();
    QTRY_VERIFY_WITH_TIMEOUT(!button.panel(), 10000);
}

TEST_F(SendPanelView, AddingTheFirstBackupFolderTurnsTheBackupOnAndThePanelSaysSo)
{
    DestinationsSettingsView page(store, context.connections(), own.shell);
    TempDir backup;
    QString answer;
    QList<FolderRequest> asked;
    // Every request is recorded, so the cancelled call and the real one are both counted at the
    // check below.
    own.shell.folder = [&](const FolderRequest &request) {
        asked.append(request);
        return answer;
    };
    page.addBackup(); // cancelled
    EXPECT_TRUE(store.backups().isEmpty());
    EXPECT_FALSE(store.backupEnabled());

    answer = backup.path();
    page.addBackup();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last().title, QStringLiteral("Add Backup Folder"));
    ASSERT_EQ(store.backups().size(), 1);
    // Adding the first backup writes both the list and the enabled switch to the settings file.
    EXPECT_TRUE(defaults.contains(QStringLiteral("sendBackups")));
    EXPECT_EQ(defaults.boolean(QStringLiteral("sendBackupEnabled")), std::optional<bool>(true));
    // The folder is looked at by a worker; the summary counts it once the answer came.
    const QString summaryText = QStringLiteral("On: runs in parallel with Copy and Move to 1 of 1 ticked location.");
    // A new model is built on each poll, so it reads the store and the worker's latest answer.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return SendPanelModel(browser, context.transfers(), store, context.connections()).backupSummary()
            == summaryText;
    }));
    {
        SendPanel panel(test::sendPanelParts(context));
        auto *summary = panel.findChild<QLabel *>(QStringLiteral("backupSummary"));
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->text(), summaryText);
        // Unticking the location in the panel writes the list, and the summary follows.
        QAccessibleInterface *tick = element(&panel, QAccessible::CheckBox, QFileInfo(backup.path()).fileName());
        ASSERT_TRUE(tick);
        EXPECT_TRUE(tick->state().checked);
        // The store changes at once; the summary label follows on a later turn.
        tick->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_FALSE(store.backups().first().enabled);
        QTRY_COMPARE_WITH_TIMEOUT(panel.findChild<QLabel *>(QStringLiteral("backupSummary"))->text(),
            QStringLiteral("On, but no location is ticked — tick at least one above."),
            10000);
        EXPECT_FALSE(tick->state().checked);
    }

    // Off, then a second one: it stays off.
    store.setBackupEnabled(false);
    page.addBackup();
    EXPECT_FALSE(store.backupEnabled());

    // Each call asks the shell for a folder, which still answers backup.path().
    for (int i = 0; i < 3; ++i)
        page.addDestination();
    QTRY_VERIFY_WITH_TIMEOUT(element(&page, QAccessible::Button, QStringLiteral("Add Destination Folder…"))
            && element(&page, QAccessible::Button, QStringLiteral("Add Destination Folder…"))->state().disabled,
        2000); // three fill every slot

    // A tick box on the page writes its location and survives the list being drawn again.
    QList<QAccessibleInterface *> ticks;
    // The page's backup tick boxes are the ones named "Back up to …"; two backups were added
    // above.
    for (QAccessibleInterface *box : elements(&page, QAccessible::CheckBox)) {
        if (box->text(QAccessible::Name).startsWith(QStringLiteral("Back up to ")))
            ticks.append(box);
    }
    ASSERT_EQ(ticks.size(), 2);
    ticks.last()->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(store.backups().last().enabled);
}

// A row says of its location what the summary says: a second way to a folder listed before is listed twice, a
// disk that does not answer is not called unplugged.
TEST_F(SendPanelView, EachLocationsRowSaysWhatTheSummarySays)
{
    TempDir backup, links;
    const QString linked = links.file(QStringLiteral("Linked"));
    // A symbolic link gives a second path to the same backup folder.
    ASSERT_TRUE(QFile::link(backup.path(), linked));
    SendLocation unticked = SendLocation::forFolder(dir.file(QStringLiteral("Unplugged")), QStringLiteral("Gone"));
    unticked.enabled = false;
    store.setBackups({SendLocation::forFolder(backup.path(), QStringLiteral("Disk A")),
        SendLocation::forFolder(linked, QStringLiteral("Disk A again")),
        SendLocation::forFolder(backup.path(), QStringLiteral("Disk A once more")),
        unticked});
    store.setBackupEnabled(true);
    const QString summary = QStringLiteral("On: runs in parallel with Copy and Move to 1 of 2 ticked locations (Disk A "
                                           "again: listed twice — skipped).");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return SendPanelModel(browser, context.transfers(), store, context.connections()).backupSummary() == summary;
    }));
    QStringList states;
    {
        SendPanel panel(test::sendPanelParts(context));
        for (const QLabel *state : panel.findChildren<QLabel *>(QStringLiteral("backupState")))
            states.append(state->text());
    }
    // One state label per backup, in the order they were stored.
    EXPECT_EQ(states,
        (QStringList{QStringLiteral("connected"),
            QStringLiteral("listed twice"),
            QStringLiteral("listed twice"),
            QStringLiteral("not connected")}));

    // A destination whose disk falls asleep: its look is held past the looks' limit.
    TempDir archive;
    context.connections().setLookLimit(std::chrono::milliseconds(300));
    // The gate takes the lane's whole width, so no connection check can run, and every check
    // outlasts the 300 ms limit.
    test::QueueGate asleep(Lanes().queue(Lane::connectionChecks), Lanes().queue(Lane::connectionChecks).width());
    store.setDestinations({SendLocation::forFolder(archive.path(), QStringLiteral("NAS"))});
    SendPanel *panel = shownPanel();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QAccessibleInterface *nas = element(panel, QAccessible::RadioButton, QStringLiteral("NAS"));
        return nas && nas->text(QAccessible::Description) == QStringLiteral("didn’t answer in time");
    })) << "a disk that does not answer is not said to be unplugged";
    // A check that ran out of time is reported as noAnswer rather than as unplugged.
    EXPECT_EQ(context.connections().reach(archive.path()), BackupSkip::noAnswer);
    panel->close();
}

TEST_F(SendPanelView, AFolderAddedOnThePageIsStoredUnderItsOwnName)
{
    DestinationsSettingsView page(store, context.connections(), own.shell);
    TempDir place;
    const QString archive = place.file(QStringLiteral("Archive"));
    ASSERT_TRUE(QDir().mkpath(archive));
    own.shell.folder = [&](const FolderRequest &) {
        // The trailing slash is dropped from the stored path, and the name is the folder's last
        // path part.
        return archive + QLatin1Char('/');
    };
    page.addDestination();
    page.addBackup();
    ASSERT_EQ(store.destinations().size(), 1);
    ASSERT_EQ(store.backups().size(), 1);
    for (const SendLocation &location : {store.destinations().first(), store.backups().first()}) {
        EXPECT_EQ(location.name, QStringLiteral("Archive"));
        EXPECT_EQ(location.path, archive);
    }
    // The destination list is stored as JSON text that carries the name.
    EXPECT_TRUE(defaults.string(QStringLiteral("sendDestinations"))
                    .value_or(QString())
                    .contains(QStringLiteral("\"name\":\"Archive\"")));
    // The page shows the name in its field and in what the remove button says.
    QTRY_VERIFY_WITH_TIMEOUT(element(&page, QAccessible::Button, QStringLiteral("Remove Archive")), 10000);
    bool named = false;
    // True once any field named Name holds the value Archive.
    for (QAccessibleInterface *field : elements(&page, QAccessible::EditableText))
        named = named
            || (field->text(QAccessible::Name) == QStringLiteral("Name")
                && field->text(QAccessible::Value) == QStringLiteral("Archive"));
    EXPECT_TRUE(named);
}

TEST_F(SendPanelView, ExportChoicesFollowTheSettingsInPanelAndPage)
{
    DestinationsSettingsView page(store, context.connections(), own.shell);
    SendPanel *panel = shownPanel();
    QAccessibleInterface *format = element(panel, QAccessible::Grouping, QStringLiteral("Format"));
    ASSERT_TRUE(format);
    ASSERT_TRUE(press(element(panel, QAccessible::RadioButton, QStringLiteral("PNG"))));
    EXPECT_EQ(store.exportFormat(), ExportFormat::png);
    // With PNG chosen, the panel shows no Quality slider.
    EXPECT_TRUE(element(panel, QAccessible::Slider, QStringLiteral("Quality")) == nullptr) << "PNG has no quality";
    // The page shows the choice made in the panel, and the other way round.
    bool pageShowsPng = false;
    for (QAccessibleInterface *segment : elements(&page, QAccessible::RadioButton)) {
        if (segment->text(QAccessible::Name) == QStringLiteral("PNG"))
            pageShowsPng = segment->state().checked;
    }
    EXPECT_TRUE(pageShowsPng);
    // A format set in the store shows in the open panel without rebuilding it.
    store.setExportFormat(ExportFormat::heic);
    EXPECT_TRUE(element(panel, QAccessible::RadioButton, QStringLiteral("HEIC"))->state().checked);
    QAccessibleInterface *quality = element(panel, QAccessible::Slider, QStringLiteral("Quality"));
    ASSERT_TRUE(quality);
    // The slider counts steps of 0.05, so 18 × 0.05 = 0.9.
    quality->valueInterface()->setCurrentValue(18); // one step of 0.05 above 0.85
    EXPECT_DOUBLE_EQ(store.exportQuality(), 0.9);
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("exportCaption"))->text(),
        QStringLiteral("To a folder you choose · originals stay untouched"));
    // A folder under the home directory is shown with ~ in place of the home path.
    store.setExportFolder(QDir::homePath() + QStringLiteral("/Exports"));
    EXPECT_EQ(panel->findChild<QLabel *>(QStringLiteral("exportCaption"))->text(),
        QStringLiteral("To ~/Exports · originals stay untouched"));
    delete panel;
}

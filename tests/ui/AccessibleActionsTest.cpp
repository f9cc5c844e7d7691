// What a screen reader's action on a control does: exactly what a click does. Every kind of button Quorl makes,
// and then every switch, check box, segment and swatch of the real Settings window, acted on as a reader acts
// (its accessible action) and clicked as a user clicks, with what each stores compared.

#include "TestApplication.h"
#include "TestSupport.h"
#include "app/Scenes.h"
#include "app/SettingsWindow.h"
#include "chrome/Prefs.h"
#include "context/AppContext.h"
#include "import/LoginItem.h"
#include "platform/Defaults.h"
#include "widgets/ButtonAccess.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace quorl;
using namespace quorl::test;

namespace
{

QAccessibleActionInterface *actionsOf(QWidget *control)
{
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(control);
    return element ? element->actionInterface() : nullptr;
}

// Acts on the control as a reader does: its first action, the one a reader offers for it.
bool act(QWidget *control)
{
    QAccessibleActionInterface *actions = actionsOf(control);
    if (!actions || actions->actionNames().isEmpty())
        return false;
    actions->doAction(actions->actionNames().first());
    return true;
}

// A choice that acts on its click and keeps what it shows to its owner, as the segments and radio rows do.
class OwnerDecides : public QAbstractButton
{
public:
    OwnerDecides()
    {
        setCheckable(true);
        setText(QStringLiteral("Card"));
    }

protected:
    void paintEvent(QPaintEvent *) override { }

    void nextCheckState() override { }
};

} // namespace

// Each kind of button: its accessible action gives the clicks and the state a click gives, for each action it
// offers; a disabled one offers none and does nothing.
TEST(AccessibleActions, EveryKindOfButtonDoesWhatAClickDoes)
{
    ButtonAccess::install();

    struct Made {
        QWidget *window;
        QAbstractButton *button;
        QButtonGroup *group; // may be null
    };

    const struct {
        const char *name;
        std::function<Made()> make;
        QAccessible::Role role;
    } kinds[] = {
        {"push button",
            [] {
                auto *window = new QWidget;
                return Made{window, new QPushButton(QStringLiteral("&Clear"), window), nullptr};
            },
            QAccessible::Button},
        {"check box",
            [] {
                auto *window = new QWidget;
                return Made{window, new QCheckBox(QStringLiteral("Eject"), window), nullptr};
            },
            QAccessible::CheckBox},
        {"checkable tool button",
            [] {
                auto *window = new QWidget;
                auto *button = new QToolButton(window);
                button->setText(QStringLiteral("Loupe"));
                button->setCheckable(true);
                return Made{window, button, nullptr};
            },
            QAccessible::CheckBox},
        {"segment of an exclusive group",
            [] {
                auto *window = new QWidget;
                auto *group = new QButtonGroup(window);
                QAbstractButton *last = nullptr;
                for (const char *title : {"System", "Light", "Dark"}) {
                    last = new QPushButton(QString::fromLatin1(title), window);
                    last->setCheckable(true);
                    group->addButton(last);
                }
                group->buttons().first()->setChecked(true);
                return Made{window, last, group};
            },
            QAccessible::RadioButton},
        {"choice its owner decides",
            [] {
                auto *window = new QWidget;
                auto *button = new OwnerDecides;
                button->setParent(window);
                return Made{window, button, nullptr};
            },
            QAccessible::CheckBox},
    };

    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        // What a click does, on one made for it.
        Made clicked = kind.make();
        std::unique_ptr<QWidget> clickedWindow(clicked.window);
        QSignalSpy clicks(clicked.button, &QAbstractButton::clicked);
        QSignalSpy groupClicks(clicked.group ? static_cast<QObject *>(clicked.group) : clicked.button,
            clicked.group ? SIGNAL(buttonClicked(QAbstractButton *)) : SIGNAL(clicked(bool)));
        QTest::mouseClick(clicked.button, Qt::LeftButton);
        ASSERT_EQ(clicks.size(), 1);

        // And the reader's, with each action the control offers.
        Made made = kind.make();
        std::unique_ptr<QWidget> window(made.window);
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(made.button);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->role(), kind.role);
        QAccessibleActionInterface *actions = element->actionInterface();
        ASSERT_TRUE(actions);
        const QStringList names = actions->actionNames();
        ASSERT_TRUE(names.contains(QAccessibleActionInterface::pressAction()));
        EXPECT_EQ(names.contains(QAccessibleActionInterface::toggleAction()), made.button->isCheckable());
        // The reader's first action is the one that acts.
        EXPECT_EQ(names.first(),
            made.button->isCheckable() ? QAccessibleActionInterface::toggleAction()
                                       : QAccessibleActionInterface::pressAction());
        for (const QString &name :
            {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
            if (!names.contains(name))
                continue;
            SCOPED_TRACE(name.toStdString());
            Made fresh = kind.make();
            std::unique_ptr<QWidget> freshWindow(fresh.window);
            QSignalSpy freshClicks(fresh.button, &QAbstractButton::clicked);
            QSignalSpy freshGroupClicks(fresh.group ? static_cast<QObject *>(fresh.group) : fresh.button,
                fresh.group ? SIGNAL(buttonClicked(QAbstractButton *)) : SIGNAL(clicked(bool)));
            QAccessible::queryAccessibleInterface(fresh.button)->actionInterface()->doAction(name);
            // A plain button is pressed and clicks a moment later, as under a pointer.
            if (freshClicks.isEmpty()) {
                ASSERT_TRUE(freshClicks.wait(5000)) << "no click came";
            }
            EXPECT_EQ(freshClicks.size(), 1);
            EXPECT_EQ(freshGroupClicks.size(), groupClicks.size());
            EXPECT_EQ(fresh.button->isChecked(), clicked.button->isChecked());
            EXPECT_EQ(
                QAccessible::queryAccessibleInterface(fresh.button)->state().checked, clicked.button->isChecked());
        }

        // Disabled: no click to offer, and one asked all the same does nothing.
        made.button->setEnabled(false);
        EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        QSignalSpy none(made.button, &QAbstractButton::clicked);
        const bool checked = made.button->isChecked();
        actions->doAction(QAccessibleActionInterface::pressAction());
        actions->doAction(QAccessibleActionInterface::toggleAction());
        processPendingEvents();
        EXPECT_TRUE(none.isEmpty());
        EXPECT_EQ(made.button->isChecked(), checked);
    }

    // A label's mnemonic is no part of its name.
    QPushButton clear(QStringLiteral("&Clear && Go"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&clear)->text(QAccessible::Name), QStringLiteral("Clear & Go"));
}

namespace
{

class SettingsActions : public ::testing::Test
{
protected:
    // What the controls of Settings keep: the settings file as written, and the login item, as text.
    std::string stored()
    {
        EXPECT_TRUE(app.defaults().flush());
        QFile file(app.defaults().filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
        all.insert(QStringLiteral("(login item)"), LoginItem::isEnabled());
        return QJsonDocument(all).toJson(QJsonDocument::Compact).toStdString();
    }

    // The control's name, as a reader hears it, and where it is.
    static std::string nameOf(QWidget *control, const QString &page)
    {
        QAccessibleInterface *element = QAccessible::queryAccessibleInterface(control);
        return (page + QStringLiteral(" › ") + (element ? element->text(QAccessible::Name) : QString())).toStdString();
    }

    static void click(QAbstractButton *control)
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        processPendingEvents();
    }

    // The controls a choice is made among: its group's, or the checkable siblings of its kind (the accent
    // swatches); a control alone is a switch.
    static QList<QAbstractButton *> choiceOf(QAbstractButton *control)
    {
        if (control->group())
            return control->group()->buttons();
        QList<QAbstractButton *> set;
        for (QObject *sibling : control->parent()->children()) {
            auto *button = qobject_cast<QAbstractButton *>(sibling);
            if (button && button->isCheckable()
                && qstrcmp(button->metaObject()->className(), control->metaObject()->className()) == 0)
                set.append(button);
        }
        return set;
    }

    static QAbstractButton *checkedOf(const QList<QAbstractButton *> &choice)
    {
        for (QAbstractButton *button : choice) {
            if (button->isChecked())
                return button;
        }
        return nullptr;
    }

    OwnApplication app;
};

} // namespace

// Every switch, check box, segment and swatch of every page of Settings, acted on as a reader acts: the action
// stores what the control then shows, and a click from the same start stores the same; a switch's click undoes
// its action, a choice's click on the one chosen before undoes it.
TEST_F(SettingsActions, EveryChoiceOfSettingsIsStoredByAReadersActionAsByAClick)
{
    // The General page's appearance: light from the start, so that Dark is a change.
    Prefs::kAppearance.write(app.defaults(), QString(Prefs::kAppearanceLight));
    auto *settings = qobject_cast<SettingsWindow *>(app.application().scenes().open(Scene::settings));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    if (QWidget *main = app.mainWindow())
        main->close();

    int switches = 0;
    int choices = 0;
    for (int page = 0; page < settings->tabs()->count(); ++page) {
        settings->tabs()->setCurrentIndex(page);
        processPendingEvents();
        const QString title = settings->tabs()->tabText(page);
        QList<QPointer<QAbstractButton>> controls;
        for (QAbstractButton *button : settings->tabs()->widget(page)->findChildren<QAbstractButton *>()) {
            if (button->isCheckable())
                controls.append(button);
        }
        for (const QPointer<QAbstractButton> &control : std::as_const(controls)) {
            if (!control || !control->isVisible() || !control->isEnabled())
                continue;
            const std::string name = nameOf(control, title);
            SCOPED_TRACE(name);
            const QList<QAbstractButton *> choice = choiceOf(control);
            // Each key written once by clicks that end where they began, so that a key a control stores for the
            // first time is no difference.
            QAbstractButton *previous = checkedOf(choice);
            click(control);
            if (choice.size() < 2)
                click(control);
            else if (previous && previous != control)
                click(previous);
            const std::string before = stored();
            if (choice.size() < 2) {
                ++switches;
                const bool was = control->isChecked();
                ASSERT_TRUE(act(control)) << "no action offered";
                processPendingEvents();
                const std::string acted = stored();
                EXPECT_NE(acted, before) << "the action stored nothing";
                ASSERT_TRUE(control);
                EXPECT_NE(control->isChecked(), was);
                click(control);
                EXPECT_EQ(stored(), before) << "a click does not undo what the action did";
                click(control);
                EXPECT_EQ(stored(), acted) << "a click stores what the action stored";
                click(control);
                EXPECT_EQ(stored(), before);
                continue;
            }
            if (control->isChecked())
                continue;
            ++choices;
            QAbstractButton *chosen = checkedOf(choice);
            ASSERT_TRUE(act(control)) << "no action offered";
            processPendingEvents();
            const std::string acted = stored();
            EXPECT_NE(acted, before) << "chosen, yet nothing stored";
            ASSERT_TRUE(control);
            EXPECT_TRUE(control->isChecked());
            if (!chosen)
                continue;
            click(chosen);
            EXPECT_EQ(stored(), before) << "the choice before does not come back";
            click(control);
            EXPECT_EQ(stored(), acted) << "a click stores what the action stored";
            click(chosen);
            EXPECT_EQ(stored(), before);
        }
    }
    // At least the appearance's other two segments, the accent swatches and the General and Import switches.
    EXPECT_GE(choices, 2 + 9);
    EXPECT_GE(switches, 8 + 5);
}

// The appearance a reader picks is the one the windows take, as with a click.
TEST_F(SettingsActions, AReadersDarkSegmentAppliesTheDarkAppearance)
{
    Prefs::kAppearance.write(app.defaults(), QString(Prefs::kAppearanceLight));
    auto *settings = qobject_cast<SettingsWindow *>(app.application().scenes().open(Scene::settings));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    const QColor lightWindow = settings->palette().color(QPalette::Window);
    QAbstractButton *dark = nullptr;
    for (QAbstractButton *button : settings->findChildren<QAbstractButton *>()) {
        if (button->text() == QLatin1String("Dark"))
            dark = button;
    }
    ASSERT_TRUE(dark);
    ASSERT_TRUE(act(dark));
    EXPECT_EQ(Prefs::kAppearance.read(app.defaults()), QString(Prefs::kAppearanceDark));
    QTRY_VERIFY(settings->palette().color(QPalette::Window).lightness() < lightWindow.lightness());
    EXPECT_TRUE(dark->isChecked());
}

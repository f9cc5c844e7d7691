/*
 * Builds the tray item's menu and icon from the shared import model and activity. fill rebuilds
 * the whole menu each time it runs, icon draws the card symbol with an optional progress ring, and
 * toolTip adds the percent. install connects model and activity signals so that menu changes run
 * fill and card or percent changes redraw the icon and tooltip. It also refills the menu whenever
 * the menu is about to open. It then calls both once, so the tray is correct before any signal
 * arrives.
 */
#include "import/ui/MenuBarExtra.h"

#include "shell/Activation.h"
#include "commands/CommandSet.h"
#include "shell/WindowOpener.h"
#include "app/ui/AppCommands.h"
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "import/ImportModel.h"
#include "import/ui/ImportPanels.h"
#include "widgets/Symbols.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSystemTrayIcon>

#include <cmath>

namespace quorl::MenuBarExtra
{

namespace
{

// Each item except Settings opens its window through this, with false as the second argument.
// Settings makes the call itself, passing true after it changes the activation policy.
void show(const QString &scene)
{
    WindowOpener::show(scene, false);
}

} // namespace

void fill(QMenu &menu, ImportModel &model, Activity &activity)
{
    // The old actions are dropped first, so fill can run on every signal without duplicating
    // items.
    menu.clear();
    if (model.cards().isEmpty())
        menu.addAction(QStringLiteral("No card inserted"))->setEnabled(false);
    for (const ImportSource &card : model.cards()) {
        // The card is captured by value, so the item keeps the card that was listed when the menu
        // was filled. Each action's slot uses the model as its context object, so the slot is tied
        // to the model's lifetime.
        menu.addAction(QStringLiteral("Import From “") + card.name + QStringLiteral("”…"), &model, [&model, card] {
            // Ignored by the model while an import runs: the window then shows that import.
            model.select(card);
            show(QStringLiteral("import"));
        });
    }
    if (JobProgress *job = model.job()) {
        // Cut, not rounded: a job at 0.999 is not done.
        const int percent = int(std::floor(job->fraction() * 100));
        menu.addAction(QStringLiteral("Show Import Progress (%1%)").arg(percent), &model, [] {
            show(QStringLiteral("import"));
        });
    }
    if (activity.sendJob()) {
        menu.addAction(QStringLiteral("Show Progress"), &model, [] {
            show(QStringLiteral("progress"));
        });
    }
    // The import window is shown first, and only then is the model asked to choose a folder.
    menu.addAction(QStringLiteral("Import From Folder…"), &model, [&model] {
        show(QStringLiteral("import"));
        model.chooseFolder();
    });
    menu.addSeparator();
    menu.addAction(QStringLiteral("Open Quorl"), &model, [] {
        show(QStringLiteral("main"));
    });
    menu.addAction(QStringLiteral("Settings…"), &model, [] {
        // The activation policy is set to regular before the settings window opens.
        Activation::setPolicy(ActivationPolicy::regular);
        WindowOpener::show(QStringLiteral("settings"), true);
    });
    menu.addSeparator();
    // The application's one way out, which asks first while a copy or an import runs.
    QAction *quit = menu.addAction(QStringLiteral("Quit Quorl"), &model, [] {
        AppCommands::shell().quit();
    });
    // The shortcut is taken from the quit command, so the menu shows the same key as the command.
    quit->setShortcut(CommandSet::command(CommandId::quit).shortcut);
}

QIcon icon(bool cardMounted, std::optional<int> percent)
{
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    const QString symbol = cardMounted ? QStringLiteral("sdcard.fill") : QStringLiteral("sdcard");
    // Without a percent, the icon is the full-size 22-pixel symbol with no ring.
    if (!percent)
        return Symbols::icon(symbol, ink, 22);
    // A tray icon has no text beside it: the progress is an arc round a smaller card.
    constexpr int kSize = 22;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 12-pixel symbol at offset 5 leaves 5 pixels on each side of the 22-pixel pixmap, so it
    // sits centred inside the ring.
    painter.drawPixmap(5, 5, Symbols::icon(symbol, ink, 12).pixmap(12, 12));
    QColor faint = ink;
    faint.setAlphaF(0.25);
    // The ring is inset by 1.5 pixels. With a 2-pixel pen the stroke spans 0.5 to 21.5, which
    // stays inside the pixmap.
    const QRectF ring(1.5, 1.5, kSize - 3, kSize - 3);
    painter.setPen(QPen(faint, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QApplication::palette().color(QPalette::Highlight), 2, Qt::SolidLine, Qt::FlatCap));
    // Qt measures angles in sixteenths of a degree, and 90 * 16 starts the arc at twelve o'clock.
    // The negative span runs clockwise. For example, 25 percent gives 25 * 360 * 16 / 100 = 1440,
    // which is a quarter turn. The clamp limits the arc to between no arc and a full ring.
    painter.drawArc(ring, 90 * 16, -int(std::clamp(*percent, 0, 100) * 360 * 16 / 100));
    painter.end();
    return QIcon(pixmap);
}

QString toolTip(std::optional<int> percent)
{
    return percent ? QStringLiteral("Quorl — %1%").arg(*percent) : QStringLiteral("Quorl");
}

void install(QSystemTrayIcon &tray, QMenu &menu)
{
    ImportModel &model = ImportModel::shared();
    Activity &activity = Activity::shared();
    ImportPanels::installFolderChooser(model);
    const auto label = [&tray, &model, &activity] {
        tray.setIcon(icon(!model.cards().isEmpty(), activity.percent()));
        tray.setToolTip(toolTip(activity.percent()));
    };
    const auto items = [&menu, &model, &activity] {
        fill(menu, model, activity);
    };
    for (auto signal : {&ImportModel::cardsChanged, &ImportModel::jobChanged})
        QObject::connect(&model, signal, &menu, items);
    for (auto signal : {&Activity::sendJobChanged, &Activity::percentChanged})
        QObject::connect(&activity, signal, &menu, items);
    // The icon depends only on the cards and the percent, so only those two signals redraw it.
    // Every connection uses the menu as its context object, so all of them end when the menu is
    // destroyed.
    QObject::connect(&model, &ImportModel::cardsChanged, &menu, label);
    QObject::connect(&activity, &Activity::percentChanged, &menu, label);
    // The import's percent in its item is read again whenever the menu opens.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, items);
    // A plain click opens the same menu, as a right click does.
    QObject::connect(&tray, &QSystemTrayIcon::activated, &menu, [&menu](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu.popup(QCursor::pos());
    });
    // These first calls set the icon, tooltip and menu at once, without waiting for a change.
    label();
    items();
}

} // namespace quorl::MenuBarExtra

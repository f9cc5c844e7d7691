/*
 * Builds the tray's label and menu from a snapshot of the import and the running jobs. state()
 * copies the cards, the import's floored percent and whether a send job runs into a TrayState, and
 * fill() rebuilds the menu from it through CommandMenu. icon() and toolTip() draw the label from
 * the activity's percent. install() connects the import's and activity's signals to both
 * refreshers, with the menu as their context object, then runs each once.
 */
#include "app/TrayMenu.h"

#include "appwidgets/AppCommands.h"
#include "appwidgets/CommandMenu.h"
#include "chrome/Activity.h"
#include "chrome/JobProgress.h"
#include "import/ImportState.h"
#include "widgets/Looks.h"
#include "widgets/Symbols.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QSystemTrayIcon>

#include <cmath>

namespace quorl::TrayMenu
{

TrayState state(const ImportState &importState, const Activity &activity)
{
    TrayState tray;
    for (const ImportSource &card : importState.cards())
        tray.cards.append({card.url, card.name, card.isCard});
    // Cut, not rounded: a job at 0.999 is not done.
    if (const JobProgress *job = importState.job())
        tray.importPercent = int(std::floor(job->fraction() * 100));
    tray.sendJob = activity.sendJob() != nullptr;
    return tray;
}

void fill(QMenu &menu, const ImportState &importState, const Activity &activity, const AppCommands &commands)
{
    // Cleared first, because fill runs on every signal and on each aboutToShow, and would
    // otherwise pile up duplicate items.
    menu.clear();
    CommandState tray;
    tray.tray = state(importState, activity);
    CommandMenu::fillContext(&menu, trayMenu(tray), tray, commands);
}

QIcon icon(bool cardMounted, std::optional<int> percent)
{
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    const QString symbol = cardMounted ? QStringLiteral("sdcard.fill") : QStringLiteral("sdcard");
    if (!percent)
        return Symbols::icon(symbol, ink, 22);
    // A tray icon has no text beside it: the progress is an arc round a smaller card.
    constexpr int kSize = 22;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 12 px card sits at offset 5, centred in the 22 px square (5 + 12 + 5), which leaves room
    // for the ring around it.
    painter.drawPixmap(5, 5, Symbols::icon(symbol, ink, 12).pixmap(12, 12));
    QColor faint = ink;
    faint.setAlphaF(0.25);
    // Inset by 1.5 so that a 2 px pen, centred on the rect's edge, stays inside the 22 px pixmap.
    const QRectF ring(1.5, 1.5, kSize - 3, kSize - 3);
    painter.setPen(QPen(faint, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Looks::accent(QApplication::palette()), 2, Qt::SolidLine, Qt::FlatCap));
    // Angles are in sixteenths of a degree and start at 12 o'clock (90°), and the negative span
    // runs clockwise. For 42%, 42·360·16/100 = 2419 in integer division, about 151°; the clamp
    // keeps the arc within one turn.
    painter.drawArc(ring, 90 * 16, -int(std::clamp(*percent, 0, 100) * 360 * 16 / 100));
    painter.end();
    return QIcon(pixmap);
}

QString toolTip(std::optional<int> percent)
{
    return percent ? QStringLiteral("Quorl — %1%").arg(*percent) : QStringLiteral("Quorl");
}

void install(
    QSystemTrayIcon &tray, QMenu &menu, ImportState &importState, Activity &activity, const AppCommands &commands)
{
    const auto label = [&tray, &importState, &activity] {
        tray.setIcon(icon(!importState.cards().isEmpty(), activity.percent()));
        tray.setToolTip(toolTip(activity.percent()));
    };
    const auto items = [&menu, &importState, &activity, &commands] {
        fill(menu, importState, activity, commands);
    };
    // Any change to the cards, the import job, the send job or the percent rebuilds the menu. The
    // label depends only on the cards and the percent, so it listens to those two.
    for (auto signal : {&ImportState::cardsChanged, &ImportState::jobChanged})
        QObject::connect(&importState, signal, &menu, items);
    for (auto signal : {&Activity::sendJobChanged, &Activity::percentChanged})
        QObject::connect(&activity, signal, &menu, items);
    QObject::connect(&importState, &ImportState::cardsChanged, &menu, label);
    QObject::connect(&activity, &Activity::percentChanged, &menu, label);
    // The import's percent in its item is read again whenever the menu opens.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, items);
    // A plain click opens the same menu, as a right click does.
    QObject::connect(&tray, &QSystemTrayIcon::activated, &menu, [&menu](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            menu.popup(QCursor::pos());
    });
    // Run once now, because the signals only report later changes.
    label();
    items();
}

} // namespace quorl::TrayMenu

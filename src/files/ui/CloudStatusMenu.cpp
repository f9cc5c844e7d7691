/*
 * Shows a toolbar button for the open folder only while that folder lies in cloud storage: a cloud
 * symbol with the count of photos downloading, or else online-only, and a menu built from
 * commands. The browser's folder, photo, pick and cloud signals all call refresh, which works out
 * the symbol and number again, then asks for new geometry and a repaint. The menu is not kept
 * current: it is rebuilt from the browser's state each time it is about to open.
 */
#include "files/ui/CloudStatusMenu.h"

#include "appwidgets/AppCommands.h"
#include "appwidgets/CommandMenu.h"
#include "browserstate/Browser.h"
#include "browserstate/CloudState.h"
#include "commands/CommandSet.h"
#include "platform/CloudFiles.h"
#include "widgets/BrandViews.h"
#include "widgets/Symbols.h"
#include "widgets/Tip.h"

#include <QMenu>
#include <QPainter>

namespace quorl
{

namespace CloudStatusTexts
{

QString summary(const QString &provider, int onlineOnly, int total)
{
    // Example: provider P, 3 online-only of 40 gives "3 of 40 photos are only in P"; any count
    // other than zero takes this wording.
    if (onlineOnly != 0)
        return QStringLiteral("%1 of %2 photos are only in %3").arg(onlineOnly).arg(total).arg(provider);
    return QStringLiteral("All %1 photos are on this computer").arg(total);
}

QString toolTip(const QString &provider, int onlineOnly)
{
    if (onlineOnly != 0)
        return QStringLiteral("%1 folder: %2 photos are online-only").arg(provider).arg(onlineOnly);
    return provider + QStringLiteral(" folder: all photos are on this computer");
}

} // namespace CloudStatusTexts

namespace
{

constexpr int kSymbolSize = 14;

} // namespace

CloudStatusMenu::CloudStatusMenu(Browser &browser, const AppCommands &commands, QWidget *parent)
    : QToolButton(parent)
    , m_browser(browser)
    , m_commands(commands)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("cloudStatusMenu"));
    setAccessibleName(QStringLiteral("Cloud status"));
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    setFont(Theme::font(10));
    // The menu indicator is hidden: the cloud is the whole button.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    connect(m_menu, &QMenu::aboutToShow, this, &CloudStatusMenu::fillMenu);
    // A new folder, photo list or pick each changes the counts the label shows, so each one
    // refreshes it.
    for (auto signal : {&Browser::folderChanged, &Browser::allPhotosChanged, &Browser::pickedChanged})
        connect(&browser, signal, this, &CloudStatusMenu::refresh);
    connect(&browser.cloud(), &CloudState::cloudOnlyChanged, this, &CloudStatusMenu::refresh);
    connect(&browser.cloud(), &CloudState::cloudDownloadingChanged, this, &CloudStatusMenu::refresh);
    // Called once here, so that visibility and label match the folder before any signal fires.
    refresh();
}

void CloudStatusMenu::refresh()
{
    // No open folder is treated like a folder outside cloud storage, and the button hides.
    const std::optional<QString> provider =
        m_browser.folder().isEmpty() ? std::nullopt : CloudFiles::provider(m_browser.folder());
    setVisible(provider.has_value());
    if (!provider)
        return;
    const int onlineOnly = m_browser.cloud().cloudOnlyCount();
    const int pending = int(m_browser.cloud().cloudDownloading().size());
    // Downloads come first: with 2 pending and 10 online-only, the arrow cloud shows 2; with none
    // pending, the plain cloud shows 10, or no number when that count is 0 too.
    m_symbol = pending >= 1 ? QStringLiteral("icloud.and.arrow.down") : QStringLiteral("icloud");
    m_number = pending >= 1 ? QString::number(pending) : onlineOnly >= 1 ? QString::number(onlineOnly) : QString();
    tip(this, CloudStatusTexts::toolTip(*provider, onlineOnly));
    // The width depends on the number's text, so the layout has to ask sizeHint again.
    updateGeometry();
    update();
}

void CloudStatusMenu::fillMenu()
{
    // Cleared first, so no rows from an earlier opening remain; the menu stays empty if the folder
    // has since left cloud storage.
    m_menu->clear();
    const std::optional<QString> provider =
        m_browser.folder().isEmpty() ? std::nullopt : CloudFiles::provider(m_browser.folder());
    if (!provider)
        return;
    const CommandState state = menuState();
    CommandMenu::fillContext(m_menu,
        cloudStatusMenu(CloudStatusTexts::summary(*provider, state.cloudOnlyCount, state.allPhotoCount)),
        state,
        m_commands);
}

CommandState CloudStatusMenu::menuState() const
{
    return CommandSet::cloudState(m_commands.currentState(), m_browser);
}

QSize CloudStatusMenu::sizeHint() const
{
    // Example: a number "12" that advances 14 pixels adds 18, for a width of 6+14+18+6 = 44;
    // without a number the hint is 26 by 24.
    const int text = m_number.isEmpty() ? 0 : 4 + fontMetrics().horizontalAdvance(m_number);
    return {6 + kSymbolSize + text + 6, 24};
}

void CloudStatusMenu::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event); // the raised ground while hovered or pressed
    QPainter painter(this);
    const QColor ink = palette().color(QPalette::ButtonText);
    const int textWidth = m_number.isEmpty() ? 0 : 4 + fontMetrics().horizontalAdvance(m_number);
    // Symbol and number are centred as one group, with the same 4-pixel gap that sizeHint counts.
    const qreal left = (width() - (kSymbolSize + textWidth)) / 2.0;
    Symbols::paint(painter, m_symbol, QRectF(left, (height() - kSymbolSize) / 2.0, kSymbolSize, kSymbolSize), ink);
    if (!m_number.isEmpty()) {
        painter.setPen(ink);
        painter.setFont(font());
        painter.drawText(
            QRectF(left + kSymbolSize + 4, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, m_number);
    }
}

} // namespace quorl

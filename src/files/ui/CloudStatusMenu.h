#pragma once

#include "commands/CommandState.h"

#include <QString>
#include <QToolButton>

class QMenu;

namespace quorl
{

class AppCommands;
class Browser;

// The toolbar's cloud-storage status menu for the open folder: a cloud with the number of photos pending
// download (else online-only), and a menu with the folder's summary, downloading all or the selected photos
// and freeing up space for all, whose rows are commands. It shows nothing unless the open folder lies in
// cloud storage.
class CloudStatusMenu : public QToolButton
{
    Q_OBJECT
public:
    CloudStatusMenu(Browser &browser, const AppCommands &commands, QWidget *parent = nullptr);

    // What the label shows: the symbol's name and the number beside it (empty: none).
    QString symbolName() const { return m_symbol; }

    QString number() const { return m_number; }

    // Fills the menu for the browser's state now (it is filled again each time it opens).
    void fillMenu();
    // The state its rows show and run with now: the commands' state with the open folder's cloud counts.
    CommandState menuState() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Browser &m_browser;
    const AppCommands &m_commands;
    QMenu *m_menu;
    QString m_symbol;
    QString m_number;
};

// The texts of the menu, its summary line and its tooltip (platform words as this system shows them).
namespace CloudStatusTexts
{

QString summary(const QString &provider, int onlineOnly, int total);
QString toolTip(const QString &provider, int onlineOnly);

} // namespace CloudStatusTexts

} // namespace quorl

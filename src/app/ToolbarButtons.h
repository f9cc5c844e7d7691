#pragma once

#include "widgets/SymbolButton.h"

namespace quorl
{

class AppCommands;
class Browser;

// Shows or hides the sidebar (Browser::showSidebar).
class SidebarToggleButton : public SymbolButton
{
    Q_OBJECT
public:
    SidebarToggleButton(Browser &browser, const AppCommands &commands, QWidget *parent = nullptr);

private:
    void refresh();

    Browser &m_browser;
    const AppCommands &m_commands;
};

// Opens the import window.
class ImportToolbarButton : public SymbolButton
{
    Q_OBJECT
public:
    explicit ImportToolbarButton(const AppCommands &commands, QWidget *parent = nullptr);
};

// Opens the folder enclosing the open one in the grid; off while there is none (no folder, or "/").
class EnclosingFolderButton : public SymbolButton
{
    Q_OBJECT
public:
    EnclosingFolderButton(Browser &browser, const AppCommands &commands, QWidget *parent = nullptr);

private:
    void refresh();

    Browser &m_browser;
    const AppCommands &m_commands;
};

} // namespace quorl

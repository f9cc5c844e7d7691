#pragma once

#include "widgets/SymbolButton.h"

namespace quorl
{

class AppContext;
class Browser;

// Shows or hides the sidebar (Browser::showSidebar).
class SidebarToggleButton : public SymbolButton
{
    Q_OBJECT
public:
    explicit SidebarToggleButton(AppContext &context, QWidget *parent = nullptr);

private:
    void refresh();

    AppContext &m_context;
    Browser &m_browser;
};

// Opens the import window.
class ImportToolbarButton : public SymbolButton
{
    Q_OBJECT
public:
    explicit ImportToolbarButton(AppContext &context, QWidget *parent = nullptr);
};

// Opens the folder enclosing the open one in the grid; off while there is none (no folder, or "/").
class EnclosingFolderButton : public SymbolButton
{
    Q_OBJECT
public:
    explicit EnclosingFolderButton(AppContext &context, QWidget *parent = nullptr);

private:
    void refresh();

    AppContext &m_context;
    Browser &m_browser;
};

} // namespace quorl

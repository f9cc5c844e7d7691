#pragma once

// The main window's detail column, top to bottom: the toolbar, the update banner (it takes space only
// while it has something to say), the view the browser's state calls for (grid, loupe, compare or one of
// the empty states) under the toast, and the status bar. The column keeps no state of its own: the view
// follows the browser's shown photos, subfolders and mode.

#include "windowtexts/DetailChoice.h"

#include <QWidget>

#include <array>
#include <functional>

class QVBoxLayout;

namespace quorl
{

class Browser;
class FolderOpener;

class DetailColumn : public QWidget
{
    Q_OBJECT
public:
    // Makes the view of one kind as a child of parent; it reads the browser itself.
    using Factory = std::function<QWidget *(QWidget *parent)>;

    // The empty folder view's button opens a folder with opener.
    DetailColumn(Browser &browser, FolderOpener &opener, QWidget *parent = nullptr);

    // Replaces how a kind of view is made. The empty states are built in; the grid, loupe and compare
    // views are given by the window's maker (an empty placeholder until then). The shown view is made again when
    // its kind's factory changes.
    void setFactory(DetailView kind, Factory factory);

    DetailView view() const { return m_view; }

    QWidget *currentView() const { return m_current; }

    // The area the chosen view fills; overlays such as the toast are children of it, drawn above the view.
    QWidget *content() const { return m_content; }

    // The slots around the view; a widget set there belongs to the column (none: the slot is empty).
    void setToolBar(QWidget *toolBar) { fill(m_toolBarSlot, toolBar); }

    void setBanner(QWidget *banner) { fill(m_bannerSlot, banner); }

    void setStatusBar(QWidget *statusBar) { fill(m_statusSlot, statusBar); }

Q_SIGNALS:
    // Another kind of view fills the column.
    void viewChanged(DetailView view);

private:
    void choose();
    void present(DetailView kind);
    static void fill(QVBoxLayout *slot, QWidget *widget);

    Factory &slotOf(DetailView kind) { return m_factories[static_cast<size_t>(kind)]; }

    Browser &m_browser;
    std::array<Factory, 5> m_factories; // by DetailView
    QVBoxLayout *m_toolBarSlot;
    QVBoxLayout *m_bannerSlot;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    QVBoxLayout *m_statusSlot;
    DetailView m_view = DetailView::emptyFolder;
    QWidget *m_current = nullptr;
};

} // namespace quorl

#pragma once

// The two placeholders of the detail column: no folder (or an empty one), and a filter that hides every
// photo of the folder. Each says why the column is empty and offers the one action that fills it.

#include <QWidget>

class QLabel;
class QPushButton;

namespace quorl
{

class Browser;
class FolderOpener;

class EmptyFolderView : public QWidget
{
    Q_OBJECT
public:
    EmptyFolderView(Browser &browser, FolderOpener &opener, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }

    QLabel *hintLabel() const { return m_hint; }

    // "Open Folder…": the browser's open panel for a folder or an image.
    QPushButton *openButton() const { return m_open; }

private:
    void refresh();

    Browser &m_browser;
    FolderOpener &m_opener;
    QLabel *m_title;
    QLabel *m_hint;
    QPushButton *m_open;
};

class EmptyFilterView : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyFilterView(Browser &browser, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }

    // "Show All Photos": every flag, any rating, the current photo kept.
    QPushButton *showAllButton() const { return m_showAll; }

private:
    void refresh();

    Browser &m_browser;
    QLabel *m_title;
    QPushButton *m_showAll;
};

} // namespace quorl

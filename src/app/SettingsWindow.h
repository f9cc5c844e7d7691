#pragma once

#include <QWidget>

class QTabWidget;

namespace quorl
{

// The Settings window: the General, External Editors, Destinations and Import pages as tabs, every page
// 900 × 760 so that the window keeps its size from tab to tab. The pages of the destinations and import
// come with those features; until then their tabs show an empty page.
class SettingsWindow : public QWidget
{
    Q_OBJECT
public:
    // The pages' contents, made by the window's maker (Scenes) with the settings each of them edits.
    struct Pages {
        QWidget *general;
        QWidget *editors;
        QWidget *destinations;
        QWidget *import;
    };

    explicit SettingsWindow(const Pages &pages, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void renderSymbols();

    QTabWidget *m_tabs;
};

} // namespace quorl

/*
 * Builds the Settings window as a tab widget holding four SettingsPage wrappers around the given
 * page contents, sizes the window to them, and keeps each tab's symbol icon drawn in the current
 * text colour.
 */
#include "app/SettingsWindow.h"

#include "shell/Scene.h"
#include "widgets/SettingsKit.h"
#include "widgets/Symbols.h"

#include <QEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quorl
{

SettingsWindow::SettingsWindow(const Pages &pages, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(sceneName(Scene::settings));
    setWindowTitle(QStringLiteral("Settings"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // SetFixedSize makes the window take exactly its contents' size hint and keeps the user from
    // resizing it.
    column->setSizeConstraint(QLayout::SetFixedSize);
    m_tabs->setAccessibleName(QStringLiteral("Settings"));
    m_tabs->setDocumentMode(true);
    column->addWidget(m_tabs);

    const QString note = QString::fromLatin1(SettingsPage::kNote);
    m_tabs->addTab(new SettingsPage(note, pages.general), QIcon(), QStringLiteral("General"));
    m_tabs->addTab(new SettingsPage(note, pages.editors), QIcon(), QStringLiteral("External Editors"));
    m_tabs->addTab(new SettingsPage(note, pages.destinations), QIcon(), QStringLiteral("Destinations"));
    m_tabs->addTab(new SettingsPage(note, pages.import), QIcon(), QStringLiteral("Import"));
    renderSymbols();
    // A page's scrolled body is read out under the page's tab title.
    for (int page = 0; page < m_tabs->count(); ++page) {
        // Only pages whose wrapper holds a scroll area named settingsBody get the tab's title;
        // other pages are left unnamed.
        if (auto *body = m_tabs->widget(page)->findChild<QScrollArea *>(QStringLiteral("settingsBody")))
            body->setAccessibleName(m_tabs->tabText(page));
    }
}

void SettingsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The appearance is switched on this very window: the tab symbols follow at once.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        renderSymbols();
}

void SettingsWindow::renderSymbols()
{
    // The symbols follow tab order (General, External Editors, Destinations, Import); the loop
    // stops at whichever is shorter, the tabs or this list.
    static const char *const symbols[] = {"gearshape", "square.and.pencil", "square.and.arrow.up", "sdcard"};
    // The Active group's text colour is used, so the icons do not change when the window loses
    // focus.
    const QColor ink = palette().color(QPalette::Active, QPalette::WindowText);
    for (int page = 0; page < m_tabs->count() && page < int(std::size(symbols)); ++page)
        m_tabs->setTabIcon(page, Symbols::icon(QString::fromLatin1(symbols[page]), ink));
}

} // namespace quorl

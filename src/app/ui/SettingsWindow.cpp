/*
 * Builds the Settings window as a top-level Qt::Window holding a tab widget of four pages:
 * General, External Editors, Destinations and Import. Each page wraps its view in a SettingsPage
 * that carries the shared note. Each view takes from the application context only the services it
 * reads. Once all tabs exist, each page's scroll area named "settingsBody" takes its tab's title
 * as its accessible name.
 */
#include "app/ui/SettingsWindow.h"

#include "browser/FolderLoader.h"
#include "chrome/UpdateChecker.h"
#include "chrome/ui/GeneralSettingsPage.h"
#include "context/AppContext.h"
#include "import/ImportSettings.h"
#include "import/ui/ImportSettingsView.h"
#include "platform/Defaults.h"
#include "send/EditorStore.h"
#include "send/SendStore.h"
#include "send/ui/DestinationsSettingsView.h"
#include "send/ui/EditorsSettingsView.h"
#include "viewer/ThumbnailDiskCache.h"
#include "widgets/SettingsKit.h"
#include "widgets/Symbols.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quorl
{

SettingsWindow::SettingsWindow(AppContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QLatin1String(kIdentifier));
    setWindowTitle(QStringLiteral("Settings"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // SetFixedSize pins the window to the layout's size hint, so its size follows the contents
    // rather than the user's dragging.
    column->setSizeConstraint(QLayout::SetFixedSize);
    m_tabs->setAccessibleName(QStringLiteral("Settings"));
    m_tabs->setDocumentMode(true);
    column->addWidget(m_tabs);

    const QString note = QString::fromLatin1(SettingsPage::kNote);
    // The tint for every tab icon is read once here from the window's palette, so each icon is
    // made with the text colour of construction time.
    const QColor ink = palette().color(QPalette::WindowText);
    m_tabs->addTab(new SettingsPage(note,
                       new GeneralSettingsPage(context.defaults(),
                           context.browser(),
                           context.loader(),
                           context.updateChecker(),
                           context.diskCache(),
                           context.sharedDesktop())),
        Symbols::icon(QStringLiteral("gearshape"), ink),
        QStringLiteral("General"));
    m_tabs->addTab(new SettingsPage(note, new EditorsSettingsView(context.editors())),
        Symbols::icon(QStringLiteral("square.and.pencil"), ink),
        QStringLiteral("External Editors"));
    m_tabs->addTab(new SettingsPage(note, new DestinationsSettingsView(context.sendStore(), context.shell())),
        Symbols::icon(QStringLiteral("square.and.arrow.up"), ink),
        QStringLiteral("Destinations"));
    m_tabs->addTab(new SettingsPage(note, new ImportSettingsView(context.importSettings(), context.shell())),
        Symbols::icon(QStringLiteral("sdcard"), ink),
        QStringLiteral("Import"));
    // A page's scrolled body is read out under the page's tab title.
    for (int page = 0; page < m_tabs->count(); ++page) {
        // findChild searches the page's whole subtree; a page with no scroll area of that name
        // keeps whatever accessible name it had.
        if (auto *body = m_tabs->widget(page)->findChild<QScrollArea *>(QStringLiteral("settingsBody")))
            body->setAccessibleName(m_tabs->tabText(page));
    }
}

} // namespace quorl

/*
 * Shows the open folder's name on an auto-raised tool button whose menu is the FolderPathMenu,
 * with a smaller, secondary-toned subtitle under it. refresh() rewrites both from the Browser. It
 * runs on folder, subfolder and photo changes, because the subtitle counts subfolders and photos.
 * When the subtitle's text is empty, it hides the subtitle and leaves the name alone.
 */
#include "app/FolderTitle.h"

#include "app/FolderPathMenu.h"
#include "browserstate/Browser.h"
#include "widgets/SymbolButton.h"
#include "widgets/TextTone.h"
#include "windowtexts/ToolbarTexts.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorl
{

FolderTitle::FolderTitle(Browser &browser, FolderOpener &opener, const AppCommands &commands, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_name(new QToolButton(this))
    , m_subtitle(new QLabel(this))
    , m_menu(new FolderPathMenu(browser, opener, commands, this))
{
    setObjectName(QStringLiteral("folderTitle"));
    m_name->setObjectName(QStringLiteral("folderName"));
    m_name->setAutoRaise(true);
    // A click on the name opens the path menu directly.
    m_name->setPopupMode(QToolButton::InstantPopup);
    m_name->setMenu(m_menu);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);

    m_subtitle->setObjectName(QStringLiteral("folderSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    QFont small = m_subtitle->font();
    // For example, a 10 pt font becomes 8.5 pt.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_subtitle->setFont(small);
    TextTones::paintText(m_subtitle, TextTone::secondary);

    auto *layout = new QVBoxLayout(this);
    // With no margins or spacing, the name and subtitle sit tight as one block.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_name, 0, Qt::AlignLeft);
    layout->addWidget(m_subtitle, 0, Qt::AlignLeft);

    connect(&m_browser, &Browser::folderChanged, this, &FolderTitle::refresh);
    connect(&m_browser, &Browser::subfoldersChanged, this, &FolderTitle::refresh);
    connect(&m_browser, &Browser::photosChanged, this, &FolderTitle::refresh);
    // This fills both lines before any browser signal arrives.
    refresh();
}

void FolderTitle::refresh()
{
    m_name->setText(literalMenuText(ToolbarTexts::folderTitle(m_browser.folder())));
    const QString subtitle = ToolbarTexts::subtitle(m_browser);
    m_subtitle->setText(subtitle);
    // A hidden label takes no room in the layout, so an empty subtitle leaves no gap.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

} // namespace quorl

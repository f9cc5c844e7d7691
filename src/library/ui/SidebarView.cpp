#include "library/ui/SidebarView.h"

#include "browsing/Favorites.h"
#include "library/FolderTree.h"
#include "library/SidebarModel.h"
#include "library/ui/FolderRowDelegate.h"
#include "library/ui/SidebarBottomBar.h"
#include "library/ui/SidebarTree.h"
#include "widgets/AccentTint.h"
#include "widgets/BrandViews.h"
#include "widgets/TextTone.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorl
{

namespace
{

// The plus drawn in place of a missing icon theme.
QIcon plusIcon(const QPalette &palette)
{
    QPixmap pixmap(QSize(24, 24));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette.color(QPalette::ButtonText);
    color.setAlphaF(0.6);
    painter.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 5), QPointF(12, 19));
    painter.drawLine(QPointF(5, 12), QPointF(19, 12));
    return QIcon(pixmap);
}

} // namespace

SidebarView::SidebarView(Browser &browser,
    FolderTree &folders,
    VolumeMonitor &volumes,
    Defaults &defaults,
    const SidebarActions &actions,
    QWidget *parent)
    : QWidget(parent)
    , m_model(new SidebarModel(browser, folders, volumes, this))
    , m_tree(new SidebarTree(browser, m_model, actions, this))
{
    setObjectName(QStringLiteral("sidebar"));
    setMinimumWidth(200);
    setMaximumWidth(300);

    m_addFavorite = new QToolButton(this);
    m_addFavorite->setObjectName(QStringLiteral("addFavorite"));
    m_addFavorite->setText(QStringLiteral("Add Favorite\u2026"));
    tintAddFavorite();
    m_addFavorite->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addFavorite->setAutoRaise(true);
    m_addFavorite->setFont(FolderRowDelegate::font(12));
    TextTones::paintText(m_addFavorite, TextTone::secondary);
    Favorites *favorites = &actions.favorites;
    connect(m_addFavorite, &QToolButton::clicked, this, [favorites] {
        favorites->chooseFavorite();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The title area: the product mark at the sidebar's top edge.
    m_titleMark = new TitleBarMark(this);
    auto *title = new QHBoxLayout;
    title->setContentsMargins(14, 6, 14, 4);
    title->addWidget(m_titleMark);
    title->addStretch(1);
    layout->addLayout(title);
    layout->addWidget(m_tree, 1);
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 10);
    bottom->addWidget(m_addFavorite, 0, Qt::AlignLeft);
    layout->addLayout(bottom);
    m_bottomBar = new SidebarBottomBar(browser, defaults, actions.commands, this);
    layout->addWidget(m_bottomBar);
}

void SidebarView::tintAddFavorite()
{
    // The sidebar's palette, not the button's: the button's own text is toned down from it.
    m_addFavorite->setIcon(QIcon::fromTheme(QStringLiteral("list-add"), plusIcon(palette())));
}

void SidebarView::changeEvent(QEvent *event)
{
    // The plus is drawn in the palette's colour: a new appearance draws it anew.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange
        || event->type() == QEvent::ThemeChange)
        tintAddFavorite();
    QWidget::changeEvent(event);
}

void SidebarView::paintEvent(QPaintEvent *)
{
    // The tint behind the title area, the button and the bottom bar; the list lays its own.
    QPainter painter(this);
    AccentTint::paint(&painter, QRectF(rect()), TintArea::sidebar, false);
}

} // namespace quorl

#include "app/DetailColumn.h"

#include "app/EmptyStateViews.h"
#include "browserstate/Browser.h"

#include <QVBoxLayout>

namespace quorl
{

namespace
{

QVBoxLayout *slotIn(QVBoxLayout *column)
{
    auto *slot = new QVBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    slot->setSpacing(0);
    column->addLayout(slot);
    return slot;
}

DetailColumn::Factory placeholder(const char *name)
{
    return [name](QWidget *parent) {
        auto *view = new QWidget(parent);
        view->setObjectName(QString::fromLatin1(name));
        return view;
    };
}

} // namespace

DetailColumn::DetailColumn(Browser &browser, FolderOpener &opener, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
    , m_content(new QWidget(this))
{
    setObjectName(QStringLiteral("detail"));
    Browser *b = &browser;
    FolderOpener *o = &opener;
    slotOf(DetailView::emptyFolder) = [b, o](QWidget *p) {
        return new EmptyFolderView(*b, *o, p);
    };
    slotOf(DetailView::emptyFilter) = [b](QWidget *p) {
        return new EmptyFilterView(*b, p);
    };
    slotOf(DetailView::grid) = placeholder("grid");
    slotOf(DetailView::loupe) = placeholder("loupe");
    slotOf(DetailView::compare) = placeholder("compare");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolBarSlot = slotIn(column);
    m_bannerSlot = slotIn(column);
    m_content->setObjectName(QStringLiteral("detailContent"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    column->addWidget(m_content, 1);
    m_statusSlot = slotIn(column);

    present(chooseDetailView(m_browser));
    for (auto signal :
        {&Browser::photosChanged, &Browser::allPhotosChanged, &Browser::subfoldersChanged, &Browser::modeChanged}) {
        connect(&m_browser, signal, this, &DetailColumn::choose);
    }
}

void DetailColumn::setFactory(DetailView kind, Factory factory)
{
    slotOf(kind) = std::move(factory);
    if (kind == m_view)
        present(kind);
}

void DetailColumn::choose()
{
    const DetailView kind = chooseDetailView(m_browser);
    // The view of the same kind stays: it follows the browser by itself (the grid keeps its scroll
    // position, the loupe its zoom).
    if (kind != m_view || !m_current)
        present(kind);
}

void DetailColumn::present(DetailView kind)
{
    if (m_current) {
        // Later, not now: the old view may be the sender of what made the choice change ("Show All
        // Photos"), and a widget must not go away inside its own signal.
        m_contentLayout->removeWidget(m_current);
        m_current->hide();
        m_current->deleteLater();
        m_current = nullptr;
    }
    const bool changed = kind != m_view;
    m_view = kind;
    m_current = slotOf(kind)(m_content);
    m_contentLayout->addWidget(m_current);
    // Beneath the overlays (the toast) that are children of the same area.
    m_current->lower();
    m_current->show();
    if (changed)
        Q_EMIT viewChanged(kind);
}

void DetailColumn::fill(QVBoxLayout *slot, QWidget *widget)
{
    while (QLayoutItem *item = slot->takeAt(0)) {
        if (QWidget *old = item->widget())
            old->deleteLater();
        delete item;
    }
    if (widget)
        slot->addWidget(widget);
}

} // namespace quorl

#include "import/ui/ImportWindow.h"

#include "import/ui/ImportView.h"
#include "shell/Scene.h"
#include "widgets/BrandViews.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace quorl
{

ImportWindow::ImportWindow(ImportState &state,
    ImportPlanner &planner,
    ImportRunner &runner,
    ImportSettings &settings,
    Connections &connections,
    Shell &shell,
    QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_view(new ImportView(state, planner, runner, settings, connections, shell, this))
{
    setObjectName(sceneName(Scene::import));
    setWindowTitle(QStringLiteral("Quorl"));
    setAccessibleName(QStringLiteral("Import"));

    auto *brand = new QHBoxLayout;
    brand->setContentsMargins(0, 6, 0, 2);
    brand->addStretch(1);
    brand->addWidget(new WindowBrandTitle(this));
    brand->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The window takes the size of the face it shows.
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(brand);
    column->addWidget(m_view);
    connect(m_view, &ImportView::dismissed, this, &QWidget::close);
}

bool ImportWindow::event(QEvent *event)
{
    // The layout has given the window the size of the face it shows now; the place is still the old one.
    const bool resized = event->type() == QEvent::LayoutRequest && isVisible();
    const QPoint place = pos();
    const bool handled = QWidget::event(event);
    if (resized)
        keepPlace(place);
    return handled;
}

void ImportWindow::keepPlace(const QPoint &place)
{
    QPoint kept = place;
    if (const QScreen *shown = screen()) {
        const QRect area = shown->availableGeometry();
        const QSize frame = frameGeometry().size();
        kept.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - frame.height())));
        kept.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - frame.width())));
    }
    // Asked for even when unchanged: a window manager may place a window anew when its fixed size changes.
    move(kept);
}

} // namespace quorl

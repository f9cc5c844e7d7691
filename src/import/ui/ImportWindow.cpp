#include "import/ui/ImportWindow.h"

#include "import/ui/ImportView.h"
#include "widgets/BrandViews.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorl
{

ImportWindow::ImportWindow(ImportModel &model, ImportSettings &settings, Shell &shell, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_view(new ImportView(model, settings, shell, this))
{
    setObjectName(QStringLiteral("import"));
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

} // namespace quorl

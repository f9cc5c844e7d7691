#include "chrome/ui/StatusBrand.h"

namespace quorl
{

StatusBrand::StatusBrand(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusBrand"));
    setFixedSize(0, 0);
}

StatusDivider::StatusDivider(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statusDivider"));
    setFixedSize(0, 0);
}

} // namespace quorl

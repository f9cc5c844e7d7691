#include "chrome/ui/UpdateBanner.h"

#include "chrome/UpdateChecker.h"

namespace quorl
{

UpdateBanner::UpdateBanner(UpdateChecker &checker, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(checker);
    setObjectName(QStringLiteral("updateBanner"));
    hide();
}

} // namespace quorl

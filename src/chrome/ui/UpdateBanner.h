#pragma once

#include <QWidget>

namespace quorl
{

class UpdateChecker;

// The banner at the top of the main window's detail column that offers a newer Quorl. It takes room only
// while the checker has a newer version on offer; the update check fills it in, and until then it stays
// hidden.
class UpdateBanner : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateBanner(UpdateChecker &checker, QWidget *parent = nullptr);
};

} // namespace quorl

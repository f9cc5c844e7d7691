#pragma once

#include <QWidget>

namespace quorl
{

class Browser;

// The toolbar's cloud-storage status menu for the open folder; it shows nothing unless that folder lies in
// cloud storage. The cloud file operations fill it in; until then it takes no room.
class CloudStatusMenu : public QWidget
{
    Q_OBJECT
public:
    explicit CloudStatusMenu(Browser &browser, QWidget *parent = nullptr);
};

} // namespace quorl

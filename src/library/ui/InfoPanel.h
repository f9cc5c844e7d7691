#pragma once

#include <QWidget>

namespace quorl
{

class Browser;

// The info panel beside the loupe: the current photo's camera data, histogram and place. The main window
// shows it while the browser's rule says so; its content comes with the metadata views.
class InfoPanel : public QWidget
{
    Q_OBJECT
public:
    explicit InfoPanel(Browser &browser, QWidget *parent = nullptr);
};

} // namespace quorl

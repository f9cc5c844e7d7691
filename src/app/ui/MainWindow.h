#pragma once

#include <QMainWindow>

namespace quorl
{

// The main window: object name "main", opens at 1240 × 780 and never gets smaller than 820 × 520.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr QSize kInitialSize{1240, 780};
    static constexpr QSize kMinimumSize{820, 520};

    explicit MainWindow(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace quorl

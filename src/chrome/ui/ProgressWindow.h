#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quorl
{

class Activity;

// The "progress" scene: the progress panel of the window's job (Activity::sendJob), following it as it
// changes. Opened or restored while nothing runs, it says so and closes itself on the next turn.
class ProgressWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressWindow(Activity &activity, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    Activity &m_activity;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
};

} // namespace quorl

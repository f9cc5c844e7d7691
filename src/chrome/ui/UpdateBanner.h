#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace quorl
{

class LensQMark;
class UpdateChecker;

// The banner at the top of the main window's detail column that offers a newer Quorl: the mark, "Quorl
// 2.10 is available — you have 2.9", What’s New, Download and a button that hides it until the next
// version. It takes room only while the checker has a newer version on offer.
class UpdateBanner : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateBanner(UpdateChecker &checker, QWidget *parent = nullptr);

    QString text() const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();
    // The mark and the symbols, drawn in the colours of the palette in force.
    void renderLook();

    UpdateChecker &m_checker;
    LensQMark *m_mark;
    QLabel *m_title;
    QLabel *m_yours;
    QPushButton *m_download;
    QToolButton *m_close;
};

// Shows the checker's reports of manual checks as modal alerts, for the run.
void installUpdateAlerts(UpdateChecker &checker);

} // namespace quorl

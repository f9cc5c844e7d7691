#pragma once

#include "browserstate/ReviewMeter.h"

#include <QWidget>

class QLabel;

namespace quorl
{

class Browser;

// The review meter of the status bar: "10 of 40 reviewed", a small bar and the percentage, or
// "All 40 reviewed" with a check mark once every photo of the folder is picked, rejected or rated. While it
// is shown it announces in a toast each time, within one folder, the last photo gets reviewed.
class ReviewProgress : public QWidget
{
    Q_OBJECT
public:
    explicit ReviewProgress(Browser &browser, QWidget *parent = nullptr);

    // Shows the browser's numbers when shown is true and runs the announcement rule; forgets the watched
    // value when false (a hidden meter announces nothing).
    void refresh(bool shown);

    // What the meter reads, as the user sees it.
    QString text() const;

    double fillWidth() const { return m_fill; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // The check mark in the accent of the palette in force.
    void renderCheck();

    Browser &m_browser;
    ReviewMeter::Watch m_watch;
    QWidget *m_allReviewed;
    QLabel *m_allText;
    QLabel *m_check;
    QWidget *m_partial;
    QLabel *m_count;
    QWidget *m_bar;
    QLabel *m_percent;
    double m_fill = 0;
};

} // namespace quorl

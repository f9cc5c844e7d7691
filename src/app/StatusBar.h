#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace quorl
{

class Browser;
class ElidedLabel;
class ReviewProgress;
class StatusBrand;
class StatusDivider;

// The thin bar along the bottom of the detail column: the selection count or the current photo's position
// and file name, the folder's pick and reject counts, the review meter (while Prefs::kShowReviewProgress is on),
// the key hint of the mode and the product mark (unless the info panel stands beside it).
//
// The browser publishes one change after another while it loads a folder or flags photos; the bar looks
// at it once they have all landed (on the next turn of the event loop), so that it never judges a folder
// by its new name and its old photos.
class StatusBar : public QWidget
{
    Q_OBJECT
public:
    explicit StatusBar(Browser &browser, QWidget *parent = nullptr);

    QLabel *selectionLabel() const { return m_selection; }

    QLabel *positionLabel() const { return m_position; }

    ElidedLabel *fileNameLabel() const { return m_fileName; }

    QLabel *countsLabel() const { return m_counts; }

    ReviewProgress *reviewProgress() const { return m_meter; }

    ElidedLabel *keyHintLabel() const { return m_hint; }

    StatusBrand *brand() const { return m_brand; }

    // Reads the browser and the setting now.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void scheduleRefresh();
    void applyPalettes();

    Browser &m_browser;
    QTimer *m_pending;
    QLabel *m_selection;
    QLabel *m_position;
    ElidedLabel *m_fileName;
    QLabel *m_counts;
    ReviewProgress *m_meter;
    ElidedLabel *m_hint;
    StatusDivider *m_divider;
    StatusBrand *m_brand;
};

} // namespace quorl

#pragma once

// The panel of a running job: kind, files done, elapsed and left time, one overall bar, one card per lane
// flowing from the source through the target to the backup locations, the byte totals, Hide and Stop. The
// progress window holds it for the window's job; the import window holds it during an import.

#include "chrome/JobProgress.h"

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QVariantAnimation;

namespace quorl
{

class LaneBox;

// A capsule bar: a faint track and an accent fill that moves smoothly to a new fraction.
class QuorlProgressBar : public QWidget
{
    Q_OBJECT
public:
    QuorlProgressBar(int height, bool glow, QWidget *parent = nullptr);

    double fraction() const { return m_fraction; }

    // The fill's width animates there over 0.25 s.
    void setFraction(double fraction);

    // The fill width now drawn (after the animation: the width for fraction()).
    double fillWidth() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_height;
    bool m_glow;
    double m_fraction = 0;
    double m_shown = 0;
    QVariantAnimation *m_animation;
};

// The thin line between the parts of a job panel; the import window parts its own panels with it too.
QFrame *divider(QWidget *parent);

class ProgressPanel : public QWidget
{
    Q_OBJECT
public:
    // windowID: the scene that holds the panel ("progress" or "import"); Hide minimises its window.
    ProgressPanel(JobProgress *job, const QString &windowID, QWidget *parent = nullptr);

    JobProgress *job() const { return m_job.data(); }

    // Reads the job again; the panel does so at every tick of the job.
    void refresh();

    // Plain texts as shown (also the labels' accessible names).
    QString countText() const;
    QString elapsedText() const;
    QString bytesText() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void hideWindow();
    void stop();

    QPointer<JobProgress> m_job;
    QString m_windowID;
    QLabel *m_counts;
    QLabel *m_elapsed;
    QuorlProgressBar *m_bar;
    LaneBox *m_source = nullptr;
    LaneBox *m_target;
    QList<LaneBox *> m_backups;
    QLabel *m_bytes;
    QPushButton *m_stop;
    QLabel *m_arrow = nullptr;
};

} // namespace quorl

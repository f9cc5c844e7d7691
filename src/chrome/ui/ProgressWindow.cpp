/*
 * Shows the progress panel for the activity's send job, or a centred idle label when there is
 * none, as the window's one content widget. The constructor builds the content once and rebuilds
 * it on every send-job change the activity signals. rebuild swaps the widget unless a panel
 * already follows the same job. The fixed-size layout makes the window match the content.
 * showEvent closes a window that appears with no job, checking again on a later turn of the event
 * loop.
 */
#include "chrome/ui/ProgressWindow.h"

#include "chrome/Activity.h"
#include "chrome/ui/ProgressPanel.h"
#include "shell/Scene.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace quorl
{

ProgressWindow::ProgressWindow(Activity &activity, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_activity(activity)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(sceneName(Scene::progress));
    setWindowTitle(QStringLiteral("Quorl"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The window takes the size of what it shows.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(&activity, &Activity::sendJobChanged, this, &ProgressWindow::rebuild);
    rebuild();
}

void ProgressWindow::rebuild()
{
    JobProgress *job = m_activity.sendJob();
    // qobject_cast gives null for the idle label, so only a panel already bound to this exact job
    // survives a repeated change signal.
    if (auto *panel = qobject_cast<ProgressPanel *>(m_content); panel && job && panel->job() == job)
        return;
    delete m_content;
    if (job) {
        m_content = new ProgressPanel(job, sceneName(Scene::progress), this);
    } else {
        auto *idle = new QLabel(QStringLiteral("Nothing is running."), this);
        idle->setObjectName(QStringLiteral("idle"));
        idle->setAlignment(Qt::AlignCenter);
        idle->setFixedSize(360, 120);
        idle->setForegroundRole(QPalette::PlaceholderText);
        m_content = idle;
    }
    m_layout->addWidget(m_content);
}

void ProgressWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_activity.sendJob()) {
        // The deferred check runs after the show completes, so a job started in between keeps the
        // window open.
        QTimer::singleShot(0, this, [this] {
            if (!m_activity.sendJob())
                close();
        });
    }
}

} // namespace quorl

/*
 * Puts one event filter on the whole application and hands the handler each event of the chosen
 * types that is delivered to a QWindow; the handler's return value decides whether the event is
 * consumed.
 */
#include "app/EventMonitor.h"

#include <QCoreApplication>
#include <QWindow>

namespace quorl
{

EventMonitor::EventMonitor(QList<QEvent::Type> types, Handler handler, QObject *parent)
    : QObject(parent)
    , m_types(std::move(types))
    , m_handler(std::move(handler))
{
    QCoreApplication::instance()->installEventFilter(this);
}

EventMonitor::~EventMonitor()
{
    // The application may already be gone when the monitor is destroyed.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool EventMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the application passes here: the type test comes first.
    if (!m_types.contains(event->type()) || !watched->isWindowType())
        return false;
    return m_handler(static_cast<QWindow *>(watched), event);
}

} // namespace quorl

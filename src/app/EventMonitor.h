#pragma once

#include <QEvent>
#include <QList>
#include <QObject>

#include <functional>

class QWindow;

namespace quorl
{

// An application-wide look at events of some types before any widget sees them. Qt hands a key, mouse or
// wheel event to its window first and the window passes it on to the widget inside, so the monitor takes
// each event once, on its delivery to the window; returning true from the handler consumes it there.
class EventMonitor : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<bool(QWindow *window, QEvent *event)>;

    // Installs itself on the application until it is destroyed.
    EventMonitor(QList<QEvent::Type> types, Handler handler, QObject *parent = nullptr);
    ~EventMonitor() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QEvent::Type> m_types;
    Handler m_handler;
};

} // namespace quorl

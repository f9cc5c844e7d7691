#include "app/TrayHost.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <functional>

#include <xcb/xcb.h>

namespace quorl
{

namespace
{

const QString &watcherService()
{
    static const QString s = QStringLiteral("org.kde.StatusNotifierWatcher");
    return s;
}

const QString &watcherPath()
{
    static const QString s = QStringLiteral("/StatusNotifierWatcher");
    return s;
}

// The first answer is waited for, so that a start at login knows at once whether it may close its window; a
// watcher that does not answer within this is taken for none, and heard of again when it says something.
constexpr int kFirstAnswerMs = 1000;
constexpr int kAnswerMs = 5000;

QDBusMessage hostQuestion()
{
    QDBusMessage question = QDBusMessage::createMethodCall(
        watcherService(), watcherPath(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    question << watcherService() << QStringLiteral("IsStatusNotifierHostRegistered");
    return question;
}

bool hostRegistered(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

// The X server's own tray: the window that owns the selection "_NET_SYSTEM_TRAY_S0". A tray that comes says so
// to every client (a MANAGER message on the root window); one that goes is heard of by its window's end.
class TrayHost::X11Tray : public QAbstractNativeEventFilter
{
public:
    // None off X11.
    static std::unique_ptr<X11Tray> make(std::function<void()> changed)
    {
        const auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return nullptr;
        return std::unique_ptr<X11Tray>(new X11Tray(x11->connection(), std::move(changed)));
    }

    ~X11Tray() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    X11Tray(const X11Tray &) = delete;
    X11Tray &operator=(const X11Tray &) = delete;

    // Asks the X server, and watches the owner's window so that its end is heard.
    bool present()
    {
        xcb_get_selection_owner_reply_t *reply =
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
        m_owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        if (m_owner != XCB_WINDOW_NONE) {
            const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(m_connection, m_owner, XCB_CW_EVENT_MASK, &events);
            xcb_flush(m_connection);
        }
        return m_owner != XCB_WINDOW_NONE;
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & ~0x80) {
        case XCB_CLIENT_MESSAGE: {
            const auto *client = static_cast<const xcb_client_message_event_t *>(message);
            if (client->type == m_manager && client->format == 32 && client->data.data32[1] == m_selection)
                m_changed();
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (m_owner != XCB_WINDOW_NONE
                && static_cast<const xcb_destroy_notify_event_t *>(message)->window == m_owner) {
                m_owner = XCB_WINDOW_NONE;
                m_changed();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    X11Tray(xcb_connection_t *connection, std::function<void()> changed)
        : m_connection(connection)
        , m_selection(atom(connection, "_NET_SYSTEM_TRAY_S0"))
        , m_manager(atom(connection, "MANAGER"))
        , m_changed(std::move(changed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_selection;
    xcb_atom_t m_manager;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
    std::function<void()> m_changed;
};

TrayHost::TrayHost(QObject *parent)
    : QObject(parent)
{
    // Heard of inside the event loop's handling of X events: decided once that is done.
    m_x11 = X11Tray::make([this] {
        QTimer::singleShot(0, this, &TrayHost::decide);
    });
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        auto *watcher = new QDBusServiceWatcher(watcherService(), bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayHost::askLater);
        for (const char *signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            bus.connect(
                watcherService(), watcherPath(), watcherService(), QLatin1String(signal), this, SLOT(askLater()));
        askNow();
    } else {
        decide();
    }
}

TrayHost::~TrayHost() = default;

void TrayHost::askNow()
{
    ++m_asked;
    heard(hostRegistered(QDBusConnection::sessionBus().call(hostQuestion(), QDBus::Block, kFirstAnswerMs)));
}

void TrayHost::askLater()
{
    const quint64 asked = ++m_asked;
    auto *answer =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(hostQuestion(), kAnswerMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer, asked] {
        answer->deleteLater();
        if (asked == m_asked)
            heard(hostRegistered(answer->reply()));
    });
}

void TrayHost::heard(bool registered)
{
    m_hostRegistered = registered;
    decide();
}

void TrayHost::decide()
{
    // Qt is asked only where a host is known (see the header), and then says whether its icons can be shown
    // there: on X11 its D-Bus choice, once made, stays, and the X server's tray is its other way.
    const bool now = (m_hostRegistered || (m_x11 && m_x11->present())) && QSystemTrayIcon::isSystemTrayAvailable();
    if (now == m_available)
        return;
    m_available = now;
    Q_EMIT changed();
}

} // namespace quorl

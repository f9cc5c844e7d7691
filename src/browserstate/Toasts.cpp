#include "browserstate/Toasts.h"

#include "platform/FileOps.h"

#include <QTimer>

#include <algorithm>

namespace quorl
{

Toasts::Toasts(QObject *parent)
    : QObject(parent)
{
}

void Toasts::setFlagToast(const QString &value)
{
    if (m_flagToast == value)
        return;
    m_flagToast = value;
    Q_EMIT flagToastChanged();
}

QString Toasts::failureText(const QString &text, const QStringList &photos)
{
    const bool undecoded = std::any_of(photos.cbegin(), photos.cend(), [](const QString &photo) {
        return FileOps::isUndecodedName(photo);
    });
    return undecoded ? text + QStringLiteral(": the name isn’t valid text") : text;
}

void Toasts::show(const QString &text, double seconds)
{
    ++m_serial;
    setFlagToast(text);
    // A newer toast replaces an older one and gets its full time: the older one's clearing is cancelled.
    if (m_work) {
        m_work->stop();
        m_work->deleteLater();
    }
    m_work = new QTimer(this);
    m_work->setSingleShot(true);
    m_work->setInterval(int(seconds * 1000));
    QTimer *timer = m_work;
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (m_work == timer) {
            m_work = nullptr;
            timer->deleteLater();
        }
        setFlagToast(QString());
    });
    timer->start();
}

} // namespace quorl

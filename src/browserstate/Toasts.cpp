/*
 * Holds the toast as a list of timed parts and joins the live ones with " · " into the shown text.
 * A single-shot timer is set for the earliest part's end, so refresh() runs again then. show()
 * stamps each part with an end time on a monotonic clock and raises the serial. setFlagToast()
 * sets the text directly, bypassing the parts. refresh() emits only when the joined text changes.
 */
#include "browserstate/Toasts.h"

#include "platform/FileOps.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quorl
{

namespace
{

const QString kJoin = QStringLiteral(" · ");

} // namespace

Toasts::Toasts(QObject *parent)
    : QObject(parent)
    , m_work(new QTimer(this))
{
    m_clock.start();
    m_work->setSingleShot(true);
    connect(m_work, &QTimer::timeout, this, &Toasts::refresh);
}

void Toasts::setFlagToast(const QString &value)
{
    // Dropping the parts and stopping the timer keeps a later refresh() from overwriting the text
    // set here.
    m_parts.clear();
    m_work->stop();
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

void Toasts::show(const QString &text, double seconds, Kind kind)
{
    ++m_serial;
    const qint64 now = m_clock.elapsed();
    // A newer toast replaces an older one and gets its full time; a failure within its time stays before it.
    m_parts.removeIf([&](const Part &part) {
        // Keeps only unexpired failures with other text; a failure with the same text is dropped,
        // so the new part takes its place at the end.
        return part.until <= now || part.kind != Kind::failure || part.text == text;
    });
    const std::chrono::milliseconds lasts(std::llround(seconds * 1000));
    m_parts.append({text, now + lasts.count(), lasts, kind});
    refresh();
}

void Toasts::refresh()
{
    const qint64 now = m_clock.elapsed();
    m_parts.removeIf([now](const Part &part) {
        return part.until <= now;
    });
    QStringList texts;
    qint64 next = -1;
    for (const Part &part : std::as_const(m_parts)) {
        texts.append(part.text);
        next = next < 0 ? part.until : std::min(next, part.until);
    }
    // Expired parts were removed above, so the wait is always positive.
    if (next >= 0)
        m_work->start(int(next - now));
    else
        m_work->stop();
    const QString shown = texts.join(kJoin);
    if (m_flagToast == shown)
        return;
    m_flagToast = shown;
    Q_EMIT flagToastChanged();
}

} // namespace quorl

#pragma once

#include "platform/PhotoFiles.h"
#include "viewer/ImageLoader.h"

#include <QColor>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QWaitCondition>

namespace quorl::test
{

// A decoder that paints each photo in a colour of its own, at a size that tells the requested pixels
// apart (a tenth of them, 8:5), and that a test can hold at a gate per photo. A photo whose name
// contains "broken" gives none.
class GatedDecoder
{
public:
    static QColor colour(const QString &path)
    {
        const QString name = PhotoName(path).base();
        return name == QLatin1String("a") ? Qt::red : name == QLatin1String("b") ? Qt::blue : Qt::darkYellow;
    }

    static QSize sizeFor(int pixels) { return {pixels / 10, pixels / 16}; }

    ImageLoader::Decoder function()
    {
        return [this](const QString &path, int maxPixel, const CancelToken &) -> ImageLoader::Image {
            QMutexLocker locker(&m_lock);
            m_calls.append(path);
            while (m_held.contains(path))
                m_released.wait(&m_lock);
            if (path.contains(QLatin1String("broken")))
                return std::nullopt;
            QImage image(sizeFor(maxPixel), QImage::Format_RGB32);
            image.fill(colour(path));
            return image;
        };
    }

    void hold(const QString &path)
    {
        QMutexLocker locker(&m_lock);
        m_held.insert(path);
    }

    void release(const QString &path)
    {
        QMutexLocker locker(&m_lock);
        m_held.remove(path);
        m_released.wakeAll();
    }

    void releaseAll()
    {
        QMutexLocker locker(&m_lock);
        m_held.clear();
        m_released.wakeAll();
    }

    int calls(const QString &path)
    {
        QMutexLocker locker(&m_lock);
        return int(m_calls.count(path));
    }

private:
    QMutex m_lock;
    QWaitCondition m_released;
    QSet<QString> m_held;
    QStringList m_calls;
};

} // namespace quorl::test

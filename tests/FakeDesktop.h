#pragma once

// A desktop of the test's own, answered from memory: the default application of each MIME type (none until
// the test or Quorl sets one) and a clock that reads the real time unless the test sets it. What a window
// asks of it returns at once, so that no test process waits for the desktop's programs; the tests of those
// programs build a SystemDesktop on a desktop fixture instead (desktop_tests).

#include "shell/Desktop.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace quorl::test
{

class FakeDesktop final : public Desktop
{
public:
    void setDefault(const QString &mimeType, const QString &desktopFile)
    {
        const QMutexLocker lock(&m_lock);
        m_defaults.insert(mimeType, desktopFile);
    }

    QString defaultFor(const QString &mimeType) const
    {
        const QMutexLocker lock(&m_lock);
        return m_defaults.value(mimeType);
    }

    void setNow(const std::optional<QDateTime> &now)
    {
        const QMutexLocker lock(&m_lock);
        m_now = now;
    }

    QStringList defaultApplications(const QStringList &mimeTypes) override
    {
        const QMutexLocker lock(&m_lock);
        QStringList answers;
        for (const QString &type : mimeTypes)
            answers.append(m_defaults.value(type));
        return answers;
    }

    bool setDefaultApplication(const QString &desktopFile, const QString &mimeType) override
    {
        const QMutexLocker lock(&m_lock);
        m_defaults.insert(mimeType, desktopFile);
        return true;
    }

    QDateTime now() override
    {
        const QMutexLocker lock(&m_lock);
        return m_now.value_or(QDateTime::currentDateTimeUtc());
    }

private:
    mutable QMutex m_lock;
    QHash<QString, QString> m_defaults;
    std::optional<QDateTime> m_now;
};

} // namespace quorl::test

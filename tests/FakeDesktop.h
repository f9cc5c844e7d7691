#pragma once

// A desktop of the test's own, answered from memory: the default application of each MIME type (none until
// the test or Quorl sets one, and none while no applications folder holds its desktop file), the items shown in the
// file manager, the desktop pictures set (each call succeeds unless the test says otherwise), the taskbar's progress,
// and a clock that reads the real time unless the test sets it. What a window asks of it returns at once, so that no
// test process waits for the desktop's programs; the tests of those programs build a SystemDesktop on a desktop fixture
// instead (desktop_tests).

#include "shell/Desktop.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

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

    // As xdg-mime answers: a default whose desktop file no applications folder holds is no default.
    QStringList defaultApplications(const QStringList &mimeTypes) override
    {
        const QMutexLocker lock(&m_lock);
        QStringList answers;
        for (const QString &type : mimeTypes) {
            const QString file = m_defaults.value(type);
            const bool installed =
                !file.isEmpty() && !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, file).isEmpty();
            answers.append(installed ? file : QString());
        }
        return answers;
    }

    bool setDefaultApplication(const QString &desktopFile, const QString &mimeType) override
    {
        const QMutexLocker lock(&m_lock);
        m_defaults.insert(mimeType, desktopFile);
        return true;
    }

    void showItems(const QStringList &paths) override
    {
        const QMutexLocker lock(&m_lock);
        m_shown.append(paths);
    }

    // Each call's items, in the order asked.
    QList<QStringList> shownItems() const
    {
        const QMutexLocker lock(&m_lock);
        return m_shown;
    }

    bool setDesktopPicture(const QString &imagePath, QString *error, bool *named) override
    {
        const QMutexLocker lock(&m_lock);
        if (named)
            *named = m_picturesTaken;
        if (!m_picturesTaken) {
            if (error)
                *error = QStringLiteral("the test's desktop takes no picture");
            return false;
        }
        m_pictures.append(imagePath);
        return true;
    }

    void setPicturesTaken(bool taken)
    {
        const QMutexLocker lock(&m_lock);
        m_picturesTaken = taken;
    }

    QStringList pictures() const
    {
        const QMutexLocker lock(&m_lock);
        return m_pictures;
    }

    void showProgress(std::optional<double> fraction) override
    {
        const QMutexLocker lock(&m_lock);
        m_progress.append(fraction);
    }

    // Every value the taskbar was told, in order.
    QList<std::optional<double>> progress() const
    {
        const QMutexLocker lock(&m_lock);
        return m_progress;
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
    QList<QStringList> m_shown;
    bool m_picturesTaken = true;
    QStringList m_pictures;
    QList<std::optional<double>> m_progress;
};

} // namespace quorl::test

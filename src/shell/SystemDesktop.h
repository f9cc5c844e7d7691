#pragma once

// The desktop Quorl runs on, through its own programs and services.

#include "shell/Desktop.h"

namespace quorl
{

// The system's clock: the wall time and Qt's timers.
class SystemClock final : public Clock
{
public:
    QDateTime now() override;
    void after(std::chrono::milliseconds delay, QObject *receiver, std::function<void()> work) override;
};

class SystemDesktop final : public Desktop
{
public:
    QStringList defaultApplications(const QStringList &mimeTypes) override;
    bool setDefaultApplication(const QString &desktopFile, const QStringList &mimeTypes) override;
    void showItems(const QStringList &paths, QObject *receiver, std::function<void(bool shown)> done) override;
    bool setDesktopPicture(const QString &imagePath, QString *error, bool *named) override;
    void showProgress(std::optional<double> fraction) override;
    void openUrl(const QUrl &url, QObject *receiver, std::function<void(bool opened)> done) override;
    bool startProgram(const QStringList &arguments) override;

    Clock &clock() override { return m_clock; }

private:
    SystemClock m_clock;
};

} // namespace quorl

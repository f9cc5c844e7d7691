#pragma once

// The desktop Quorl runs on, through its own programs and services.

#include "shell/Desktop.h"

namespace quorl
{

class SystemDesktop final : public Desktop
{
public:
    QStringList defaultApplications(const QStringList &mimeTypes) override;
    bool setDefaultApplication(const QString &desktopFile, const QString &mimeType) override;
    void showItems(const QStringList &paths) override;
    bool setDesktopPicture(const QString &imagePath, QString *error, bool *named) override;
    void showProgress(std::optional<double> fraction) override;
    QDateTime now() override;
};

} // namespace quorl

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
    QDateTime now() override;
};

} // namespace quorl

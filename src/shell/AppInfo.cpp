/*
 * Hands out the version and build date fixed by the build's macros.
 */
#include "shell/AppInfo.h"

namespace quorl::AppInfo
{

QString version()
{
    return QStringLiteral(QUORL_VERSION);
}

QString buildDate()
{
    return QStringLiteral(QUORL_BUILD_DATE);
}

} // namespace quorl::AppInfo

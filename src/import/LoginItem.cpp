/*
 * Writes and removes the autostart desktop entry with POSIX calls and turns each failure into the
 * system's error text. isEnabled() and setEnabled() both work on the path from autostartFile().
 * Enabling creates the autostart folder when it is missing, checks that it is a directory, and
 * stores entry() for the running executable through FileOps::atomicWrite. Disabling unlinks the
 * file.
 */
#include "import/LoginItem.h"

#include "platform/FileOps.h"
#include "platform/Places.h"
#include "shell/DesktopExec.h"
#include "shell/OpenItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace quorl::LoginItem
{

namespace
{

QString folder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        + QStringLiteral("/autostart");
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString autostartFile()
{
    return folder() + QLatin1Char('/') + QLatin1String(Places::kAppId) + QStringLiteral(".desktop");
}

bool isEnabled()
{
    struct stat st {
    };

    // lstat does not follow links, so a symbolic link at the path counts as not enabled, even when
    // it points at a regular file.
    return ::lstat(QFile::encodeName(autostartFile()).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QByteArray entry(const QString &program)
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Name=Quorl\n"
                                  "Comment=Notices camera cards from the tray\n");
    // The Exec line is the quoted program, one space and the login option, e.g. "Exec=<quoted
    // path> <option>".
    text += QStringLiteral("Exec=") + DesktopExec::quotedProgram(program) + QLatin1Char(' ')
        + QLatin1String(OpenItems::kLoginItemOption) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + QLatin1String(Places::kAppId) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

std::optional<QString> setEnabled(bool on)
{
    const QByteArray file = QFile::encodeName(autostartFile());
    if (!on) {
        // A missing file already is the state asked for, so ENOENT counts as success.
        if (::unlink(file.constData()) != 0 && errno != ENOENT)
            return errnoText(errno);
        return std::nullopt;
    }
    const QByteArray dir = QFile::encodeName(folder());
    // mkdir creates only the last folder: a missing config folder above it fails here with
    // ENOENT's text.
    if (::mkdir(dir.constData(), 0700) != 0 && errno != EEXIST)
        return errnoText(errno);

    struct stat st {
    };

    // stat follows links, so a link to a directory is accepted; any other kind of file at the
    // folder's path gives ENOTDIR's text.
    if (::stat(dir.constData(), &st) != 0)
        return errnoText(errno);
    if (!S_ISDIR(st.st_mode))
        return errnoText(ENOTDIR);
    if (!FileOps::atomicWrite(autostartFile(), entry(QCoreApplication::applicationFilePath())))
        return QStringLiteral("The login item could not be written.");
    return std::nullopt;
}

} // namespace quorl::LoginItem

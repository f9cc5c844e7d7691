#pragma once

// An application's freedesktop desktop entry, as far as starting it with files needs: its name and its
// Exec line, turned into argument lists that are started directly, never through a shell.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorl
{

struct DesktopEntry {
    QString path; // the .desktop file
    QString name; // "Name" of the [Desktop Entry] group
    QString exec; // "Exec", with the value escapes (\s, \n, \t, \r, \\) already undone
    QString icon;
    // Whether application lists show it: not with NoDisplay or Hidden set, nor of a Type other than Application.
    bool listed = true;

    // Reads the [Desktop Entry] group of a desktop file; none when it cannot be read or has no Exec.
    static std::optional<DesktopEntry> read(const QString &path);

    // Finds a desktop file by its id ("org.gimp.GIMP.desktop") in the applications folders of
    // $XDG_DATA_HOME and $XDG_DATA_DIRS, in their order; empty when no folder has it.
    static QString locate(const QString &desktopId);

    // The applications a list offers (listed ones), one per desktop id (the first applications folder of
    // $XDG_DATA_HOME and $XDG_DATA_DIRS that has it wins, as for locate()), sorted by name as the file manager
    // sorts names (NameOrder: case-insensitive, numbers by value). Reads the disk.
    static QList<DesktopEntry> installed();

    // The Exec line split into its arguments by the desktop entry rules: spaces separate arguments,
    // double quotes group them, and inside quotes \", \`, \$ and \\ stand for the character. None when
    // a quote is left open or the line is empty.
    static std::optional<QStringList> splitExec(const QString &exec);

    // The argument lists (program first) that open files: %F and %U take every file, %f and %u one file
    // each, so several files then start the application once per file; %i, %c and %k are the icon, the
    // name and the desktop file; %% is a percent sign, inside quotes too; other codes are dropped. An Exec line without
    // a file code gets the files appended. A file name is always one argument of its own, whatever it holds.
    QList<QStringList> commandsFor(const QStringList &files) const;
};

} // namespace quorl

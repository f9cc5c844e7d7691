#pragma once

// Files dropped on the main window: a dropped folder (or anything, with no folder open) is opened, other
// photos are copied into the open folder on a worker with one undo step.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quorl
{

class Browser;
class FolderLoader;
class FolderOpener;
class Lanes;
class Sound;
struct FilePair;

class Drops : public QObject
{
    Q_OBJECT
public:
    Drops(Browser &browser,
        const Lanes &lanes,
        FolderLoader &loader,
        FolderOpener &opener,
        Sound &sound,
        QObject *parent = nullptr);

    void handleDrop(const QStringList &files);

private:
    void finish(const QList<FilePair> &made, const QStringList &failed, const QString &folder);
    // The undo (copy false: the copies go to the Trash) or redo (the copies are made again) of a drop, on the
    // file queue; then the folder reloads, selecting `selecting` when given.
    void changeCopiesInBackground(const QList<FilePair> &made, bool copy, const QString &selecting);

    Browser &m_browser;
    const Lanes &m_lanes;
    FolderLoader &m_loader;
    FolderOpener &m_opener;
    Sound &m_sound;
};

} // namespace quorl

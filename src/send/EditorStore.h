#pragma once

#include "platform/SettingKey.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace quorl
{

class Browser;
class Desktop;
class Shell;
class Sound;

// The external editors, stored as the JSON text of their list.
inline const SettingKey<QString> kExternalEditors{"externalEditors"};

// An application photos can be opened in: on Linux, its desktop entry.
struct ExternalEditor {
    QUuid id;
    QString name; // the title in the menus; free text, may be empty
    QString appPath; // absolute path of the application's .desktop file

    bool operator==(const ExternalEditor &other) const = default;

    // A new editor with a fresh id.
    static ExternalEditor make(const QString &name, const QString &appPath);
};

// The JSON form of a list: a compact array of {"id", "name", "appPath"} objects, members in that order,
// every "/" escaped as the location lists have it, the id in upper-case canonical form. Decoding needs all three
// members with their types in every element; anything else makes the whole list unreadable (none).
QString encodeEditors(const QList<ExternalEditor> &editors);
std::optional<QList<ExternalEditor>> decodeEditors(const QString &json);

// The external editor applications photos can be opened in, in menu order. Made on the settings store; a
// stored list is taken as it is, whatever its length; without a readable one the editing applications
// found among the installed desktop entries are suggested, and the list is saved at once, so a list the
// user emptied stays empty. Every change is saved. Main thread only.
class EditorStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLimit = 5;

    // The editing applications suggested on first start, each by its desktop ids (any one counts), in
    // this order: GIMP, darktable, RawTherapee, Krita.
    static const QList<QStringList> &suggestedIds();

    // shell asks for an application and tells of one that is gone; the desktop starts the editors; browser
    // decides the editing files of RAW+JPEG groups (without one a photo opens as it is).
    EditorStore(Defaults &defaults,
        Shell &shell,
        Sound &sound,
        Desktop &desktop,
        const Browser *browser = nullptr,
        QObject *parent = nullptr);

    const QList<ExternalEditor> &editors() const { return m_editors; }

    void setEditors(const QList<ExternalEditor> &editors);
    // Renames the editor with this id; nothing when it is gone.
    void setName(const QUuid &id, const QString &name);

    // Asks for an application (a desktop entry) and re-points the editor with this id to it, or, without
    // an id (or one no longer listed), adds a new editor while fewer than five exist.
    void chooseApp(const std::optional<QUuid> &replacing = std::nullopt);
    // Removes the editor with this id.
    void remove(const QUuid &id);

    // Opens photos with an editor: the RAW file of a RAW+JPEG pair (Browser::editingFile), all in one
    // start when the Exec line takes several files. A missing desktop entry gives one alert and starts
    // nothing; a start that fails beeps.
    void open(const QStringList &photos, const ExternalEditor &editor);
    void open(const QString &photo, const ExternalEditor &editor);

    // The title of an application's desktop entry: its Name, else the file name without ".desktop".
    static QString derivedName(const QString &desktopFile);

Q_SIGNALS:
    void editorsChanged();

private:
    static QList<ExternalEditor> suggestedDefaults();
    void save();
    QStringList editingFiles(const QStringList &photos) const;
    bool start(const ExternalEditor &editor, const QStringList &files);

    Defaults &m_defaults;
    Shell &m_shell;
    Sound &m_sound;
    QList<ExternalEditor> m_editors;
    Desktop &m_desktop;
    const Browser *m_browser;
};

} // namespace quorl

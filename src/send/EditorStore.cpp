/*
 * Keeps the list of external editors, stores it as JSON text under kExternalEditors, and starts
 * editors on photos. The constructor decodes the stored text, falls back to suggestedDefaults()
 * when there is none or it cannot be decoded, and saves at once. Every later change goes through
 * setEditors(), which signals editorsChanged() and then saves. open() checks that the editor's
 * desktop file exists and maps photos to their editing files; start() then reads the desktop entry
 * and runs each command DesktopEntry::commandsFor() gives.
 */
#include "send/EditorStore.h"

#include "browserstate/Browser.h"
#include "platform/Sound.h"
#include "send/DesktopEntry.h"
#include "send/SendLocation.h"
#include "shell/Desktop.h"
#include "shell/Shell.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorl
{

namespace
{

// Member names of one editor in the stored JSON, as decoding looks them up; encoding writes the
// same names literally.
const QLatin1StringView kId{"id"};
const QLatin1StringView kName{"name"};
const QLatin1StringView kAppPath{"appPath"};

} // namespace

ExternalEditor ExternalEditor::make(const QString &name, const QString &appPath)
{
    return {QUuid::createUuid(), name, appPath};
}

QString encodeEditors(const QList<ExternalEditor> &editors)
{
    // Written by hand: a JSON object of Qt's sorts its members, and the stored form keeps them in order.
    QByteArray out = "[";
    for (qsizetype i = 0; i < editors.size(); ++i) {
        const ExternalEditor &editor = editors.at(i);
        if (i > 0)
            out += ',';
        out += "{\"id\":";
        // Written without braces and in upper case, a form QUuid::fromString() reads back in
        // decodeEditors().
        appendJsonString(out, editor.id.toString(QUuid::WithoutBraces).toUpper());
        out += ",\"name\":";
        appendJsonString(out, editor.name);
        out += ",\"appPath\":";
        appendJsonString(out, editor.appPath);
        out += '}';
    }
    out += ']';
    return QString::fromUtf8(out);
}

std::optional<QList<ExternalEditor>> decodeEditors(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // A parse error, or any top level other than an array, makes the whole text unreadable.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<ExternalEditor> editors;
    const QJsonArray array = document.array();
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(kId);
        const QJsonValue name = object.value(kName);
        const QJsonValue appPath = object.value(kAppPath);
        // toObject() of a non-object gives an empty object, so the lookups above find nothing;
        // this test then rejects it, and one bad element fails the whole list.
        if (!value.isObject() || !id.isString() || !name.isString() || !appPath.isString())
            return std::nullopt;
        const QUuid uuid = QUuid::fromString(id.toString());
        // An id that QUuid cannot read comes back null and also fails the list.
        if (uuid.isNull())
            return std::nullopt;
        editors.append({uuid, name.toString(), appPath.toString()});
    }
    return editors;
}

const QList<QStringList> &EditorStore::suggestedIds()
{
    // Built once, on the first call; each inner list holds the ids of one application, tried in
    // order.
    static const QList<QStringList> ids{
        {QStringLiteral("gimp.desktop"), QStringLiteral("org.gimp.GIMP.desktop")},
        {QStringLiteral("org.darktable.darktable.desktop"), QStringLiteral("darktable.desktop")},
        {QStringLiteral("rawtherapee.desktop"), QStringLiteral("com.rawtherapee.RawTherapee.desktop")},
        {QStringLiteral("org.kde.krita.desktop"), QStringLiteral("krita.desktop")},
    };
    return ids;
}

EditorStore::EditorStore(
    Defaults &defaults, Shell &shell, Sound &sound, Desktop &desktop, const Browser *browser, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_shell(shell)
    , m_sound(sound)
    , m_desktop(desktop)
    , m_browser(browser)
{
    // A missing value and one that does not decode both lead to the suggestions; a decoded list is
    // kept even when it is longer than kLimit.
    const auto stored = kExternalEditors.stored(m_defaults);
    const auto decoded = stored ? decodeEditors(*stored) : std::nullopt;
    m_editors = decoded ? *decoded : suggestedDefaults();
    // Saved at once: an unreadable value is replaced, and a first start never seeds twice.
    save();
}

QList<ExternalEditor> EditorStore::suggestedDefaults()
{
    QList<ExternalEditor> editors;
    for (const QStringList &ids : suggestedIds()) {
        // The first id that locate() finds stands for the application and the rest are skipped; an
        // application with no id found is left out.
        for (const QString &id : ids) {
            const QString path = DesktopEntry::locate(id);
            if (path.isEmpty())
                continue;
            editors.append(ExternalEditor::make(derivedName(path), QFileInfo(path).absoluteFilePath()));
            break;
        }
    }
    return editors;
}

QString EditorStore::derivedName(const QString &desktopFile)
{
    const auto entry = DesktopEntry::read(desktopFile);
    if (entry && !entry->name.isEmpty())
        return entry->name;
    // Example: an unreadable gimp.desktop is named gimp.
    QString name = QFileInfo(desktopFile).fileName();
    if (name.endsWith(QLatin1String(".desktop")))
        name.chop(int(QLatin1String(".desktop").size()));
    return name;
}

void EditorStore::save()
{
    kExternalEditors.write(m_defaults, encodeEditors(m_editors));
}

void EditorStore::setEditors(const QList<ExternalEditor> &editors)
{
    m_editors = editors;
    // Listeners hear of the change before it is written, and the signal comes even when the list
    // is unchanged.
    Q_EMIT editorsChanged();
    save();
}

void EditorStore::setName(const QUuid &id, const QString &name)
{
    // Edits a copy so that setEditors() gets the whole list; only the first editor with the id is
    // renamed.
    QList<ExternalEditor> editors = m_editors;
    for (ExternalEditor &editor : editors) {
        if (editor.id == id) {
            editor.name = name;
            setEditors(editors);
            return;
        }
    }
}

void EditorStore::chooseApp(const std::optional<QUuid> &replacing)
{
    const QString chosen = m_shell.chooseEditorApplication();
    // An empty answer means no application was chosen.
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    const QString name = derivedName(path);
    if (replacing) {
        for (qsizetype i = 0; i < m_editors.size(); ++i) {
            if (m_editors.at(i).id != *replacing)
                continue;
            QList<ExternalEditor> editors = m_editors;
            editors[i].appPath = path;
            setEditors(editors);
            // Only an empty name takes the application's; one of blanks is the user's.
            if (m_editors.at(i).name.isEmpty()) {
                editors[i].name = name;
                // This second setEditors() signals and saves again, after the path change has
                // already done so once.
                setEditors(editors);
            }
            return;
        }
    }
    // Also reached when the id to replace is no longer listed, and a new editor is added then;
    // with kLimit or more editors nothing is added.
    if (m_editors.size() >= kLimit)
        return;
    QList<ExternalEditor> editors = m_editors;
    editors.append(ExternalEditor::make(name, path));
    setEditors(editors);
}

void EditorStore::remove(const QUuid &id)
{
    // Always calls setEditors(), so an id that is not there still signals and saves an unchanged
    // list.
    QList<ExternalEditor> editors;
    for (const ExternalEditor &editor : std::as_const(m_editors)) {
        if (editor.id != id)
            editors.append(editor);
    }
    setEditors(editors);
}

QStringList EditorStore::editingFiles(const QStringList &photos) const
{
    QStringList files;
    for (const QString &photo : photos)
        files.append(QFileInfo(m_browser ? m_browser->editingFile(photo) : photo).absoluteFilePath());
    return files;
}

bool EditorStore::start(const ExternalEditor &editor, const QStringList &files)
{
    const auto entry = DesktopEntry::read(editor.appPath);
    const QList<QStringList> commands = entry ? entry->commandsFor(files) : QList<QStringList>();
    // A missing or unreadable entry, or one that gives no commands, counts as a failed start.
    bool started = !commands.isEmpty();
    for (const QStringList &command : commands)
        started = m_desktop.startProgram(command) && started;
    return started;
}

void EditorStore::open(const QString &photo, const ExternalEditor &editor)
{
    // Only the desktop file's existence is checked here; a file that exists but cannot be read
    // fails in start() and beeps instead.
    if (!QFileInfo::exists(editor.appPath)) {
        m_shell.alert(editor.name + QStringLiteral(" can\u2019t be found"),
            QStringLiteral("Quorl looked for it at ") + editor.appPath
                + QStringLiteral(". Choose the app again in Settings \u203a External Editors."));
        return;
    }
    if (!start(editor, editingFiles({photo})))
        m_sound.beep();
}

void EditorStore::open(const QStringList &photos, const ExternalEditor &editor)
{
    if (photos.isEmpty())
        return;
    if (photos.size() == 1 || !QFileInfo::exists(editor.appPath)) {
        // A missing application is reported once, however many photos were chosen.
        open(photos.first(), editor);
        return;
    }
    // One start for all photos, though commandsFor() may still split it into one command per file.
    if (!start(editor, editingFiles(photos)))
        m_sound.beep();
}

} // namespace quorl

/*
 * Sets up a browser for the probe commands and turns its state into JSON. setUp() takes the
 * --settings and --set options out of the arguments, builds Defaults on the chosen file and then
 * an AppContext with a temporary cache folder. context() and browser() are usable only after a
 * successful setUp(). waitForBackgroundWork() drains the dispatch queues and the event loop.
 * browserState() and printJson() produce the indented output.
 */
#include "ProbeBrowser.h"

#include "Probe.h"
#include "browserstate/CloudState.h"
#include "browsing/Favorites.h"
#include "files/CloudWatch.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace quorl::probe
{

namespace
{

// Strips the open folder's prefix. The appended slash keeps folder "/p/Shoot" from cutting
// "/p/Shooting/b.jpg"; "/p/Shoot/a.jpg" becomes "a.jpg". Paths outside the folder stay whole.
QString relative(const Browser &browser, const QString &path)
{
    const QString prefix =
        browser.folder().endsWith(QLatin1Char('/')) ? browser.folder() : browser.folder() + QLatin1Char('/');
    return path.startsWith(prefix) ? path.mid(prefix.size()) : path;
}

QJsonValue nameOrNull(const Browser &browser, const QString &path)
{
    // An empty path, such as no current photo, becomes JSON null.
    return path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(relative(browser, path));
}

} // namespace

bool ProbeBrowser::setUp(QStringList &args)
{
    // A QTemporaryDir is invalid when it could not be created.
    if (!m_settingsDir.isValid()) {
        err(QStringLiteral("quorl-probe: cannot make a temporary settings folder"));
        return false;
    }
    QString settingsFile = m_settingsDir.filePath(QStringLiteral("settings.json"));
    // Handled before --set so that Defaults is built on the final file before any value is written
    // into it; only the first --settings is taken out.
    if (const qsizetype at = args.indexOf(QStringLiteral("--settings")); at >= 0) {
        if (at + 1 >= args.size()) {
            err(QStringLiteral("quorl-probe: --settings needs a file"));
            return false;
        }
        settingsFile = QFileInfo(args.at(at + 1)).absoluteFilePath();
        args.remove(at, 2);
    }
    m_defaults = std::make_unique<Defaults>(settingsFile);
    // i is not advanced after a removal, because remove() shifts the next argument into position
    // i.
    for (qsizetype i = 0; i < args.size();) {
        if (args.at(i) != QLatin1String("--set")) {
            ++i;
            continue;
        }
        const QString pair = i + 1 < args.size() ? args.at(i + 1) : QString();
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // Rejects a missing '=' (-1), an empty key ("=x" gives 0), and --set as the last argument
        // (an empty pair).
        if (eq <= 0) {
            err(QStringLiteral("quorl-probe: --set needs key=value"));
            return false;
        }
        const QString key = pair.left(eq);
        const QString text = pair.mid(eq + 1);
        // Wrapped in an array so that bare values (true, 3, "x") parse too.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]");
        // "3" parses as the number 3 and "true" as a bool. "hello" fails to parse and is stored as
        // text. "1,2" parses as two elements, so it is also stored as the text "1,2".
        const QJsonValue value = doc.isArray() && doc.array().size() == 1 ? doc.array().at(0) : QJsonValue(text);
        m_defaults->setObject(key, value);
        args.remove(i, 2);
    }
    AppContext::Options options;
    options.cacheFolder = m_cacheDir.path();
    m_context = std::make_unique<AppContext>(*m_defaults, m_shell, std::move(options));
    return true;
}

void ProbeBrowser::waitForBackgroundWork()
{
    // A completion may start more work (capture dates after a re-sort, a reload after an undo of the Trash),
    // so drain until nothing is left. The writes, moves and turns settle first: their results, and the undo
    // waiting for them, may start folder work of their own.
    for (int round = 0; round < 4; ++round) {
        // Runs a fixed four rounds, with a final settle afterwards.
        Dispatch::settle();
        Dispatch::utility().waitForDone();
        Dispatch::userInitiated().waitForDone();
        // processEvents() delivers the results the completions posted; sendPostedEvents() flushes
        // any events posted while those results ran.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
    Dispatch::settle();
}

QJsonObject browserState(const Browser &browser)
{
    QJsonArray photos;
    for (const QString &photo : browser.photos()) {
        QJsonArray companions;
        for (const QString &other : browser.companions().value(photo))
            companions.append(relative(browser, other));
        photos.append(QJsonObject{
            {QStringLiteral("name"), relative(browser, photo)},
            {QStringLiteral("companions"), companions},
            {QStringLiteral("flag"), toString(browser.flag(photo))},
            {QStringLiteral("rating"), browser.rating(photo)},
            {QStringLiteral("cloudOnly"), browser.cloud().cloudOnly().contains(photo)},
        });
    }
    QJsonArray subfolders;
    for (const QString &folder : browser.subfolders())
        subfolders.append(relative(browser, folder));
    QJsonArray picked;
    // Picked state is asked by index into the shown photos, not by path.
    for (int i = 0; i < browser.photos().size(); ++i) {
        if (browser.isPickedAt(i))
            picked.append(relative(browser, browser.photos().at(i)));
    }
    QJsonArray favorites;
    for (const QString &folder : browser.favorites())
        favorites.append(folder);
    return QJsonObject{
        {QStringLiteral("folder"), browser.folder().isEmpty() ? QJsonValue() : QJsonValue(browser.folder())},
        {QStringLiteral("photos"), photos},
        {QStringLiteral("allPhotos"), int(browser.allPhotos().size())},
        {QStringLiteral("subfolders"), subfolders},
        {QStringLiteral("current"), nameOrNull(browser, browser.current())},
        {QStringLiteral("selection"), browser.selection()},
        {QStringLiteral("picked"), picked},
        {QStringLiteral("mode"), toString(browser.mode())},
        {QStringLiteral("filter"), toString(browser.filter())},
        {QStringLiteral("minRating"), browser.minRating()},
        {QStringLiteral("sortOrder"), toString(browser.sortOrder())},
        {QStringLiteral("sortReversed"), browser.sortReversed()},
        {QStringLiteral("favorites"), favorites},
    };
}

void printJson(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted. trimmed() drops the newline that toJson ends with,
    // because out() adds its own.
    out(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).trimmed());
}

} // namespace quorl::probe

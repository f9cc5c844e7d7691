/*
 * Computes the send panel's state on demand from the browser, transfers, store and connections it
 * holds by reference, caching nothing. Scope and target fall back to their defaults whenever the
 * panel holds no stored choice, and photos(), canRun() and the backup texts all follow the
 * resulting scope and choice. backupSummary and backupStates share tickedVerdicts, which asks
 * Connections for a plan of the ticked backup locations against the chosen destination and checks
 * each folder's reach where no plan exists.
 */
#include "send/SendPanelModel.h"

#include "browserstate/Browser.h"
#include "library/MetadataReader.h"
#include "platform/Counts.h"
#include "send/Backup.h"
#include "send/Connections.h"
#include "send/SendStore.h"
#include "send/Transfers.h"

#include <QLocale>
#include <QRegularExpression>

namespace quorl
{

namespace
{

// Linear search by id; the pointer points into the given list and is good only while that list is
// unchanged.
const SendLocation *find(const QList<SendLocation> &locations, const QUuid &id)
{
    for (const SendLocation &location : locations) {
        if (location.id == id)
            return &location;
    }
    return nullptr;
}

// The date as "Dec 14, 2026" reads: the locale's long form without the weekday and with the month's name
// shortened, since Qt offers no medium form of its own.
QString abbreviatedDate(const QLocale &locale, const QDate &date)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Drops the weekday ("dddd" with a following comma or period and spaces), then shortens the
    // month and trims trailing separators: "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy", then "MMM
    // d, yyyy".
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    format.remove(QRegularExpression(QStringLiteral("[,\\s]+$")));
    return locale.toString(date, format);
}

} // namespace

SendPanelModel::SendPanelModel(Browser &browser, Transfers &transfers, SendStore &store, Connections &connections)
    : m_browser(browser)
    , m_transfers(transfers)
    , m_store(store)
    , m_connections(connections)
{
}

SendScope SendPanelModel::defaultScope() const
{
    // Two or more picked in the browser means the selection; otherwise any photo flagged as a
    // pick; otherwise the current photo.
    if (m_browser.pickedCount() >= 2)
        return SendScope::selected;
    if (m_browser.count(Flag::pick) > 0)
        return SendScope::picks;
    return SendScope::current;
}

SendPanelModel::Choice SendPanelModel::defaultChoice() const
{
    // The first listed destination whose folder is connected, in store order; with none connected,
    // an empty Choice stands for another folder.
    for (const SendLocation &location : m_store.destinations()) {
        if (m_connections.isConnected(location.path))
            return {location.id};
    }
    return {};
}

QStringList SendPanelModel::photos() const
{
    return m_transfers.urls(scope());
}

QString SendPanelModel::what() const
{
    return scope() == SendScope::picks ? QStringLiteral("pick") : QStringLiteral("photo");
}

QString SendPanelModel::url(const Choice &choice) const
{
    if (!choice.place)
        return QString();
    const SendLocation *location = find(m_store.destinations(), *choice.place);
    return location ? location->path : QString();
}

bool SendPanelModel::canRun(const Choice &choice) const
{
    if (photos().isEmpty())
        return false;
    // Another folder is asked for when the command runs, so only the photos must exist; a listed
    // destination must still be present and connected.
    if (!choice.place)
        return true;
    const SendLocation *location = find(m_store.destinations(), *choice.place);
    return location && m_connections.isConnected(location->path);
}

int SendPanelModel::rejects() const
{
    return m_browser.count(Flag::reject);
}

QString SendPanelModel::rejectsTitle() const
{
    return QStringLiteral("Move ") + Counts::number(rejects()) + QStringLiteral(" Rejects to Trash…");
}

QString SendPanelModel::backupSummary() const
{
    if (!m_store.backupEnabled())
        return QStringLiteral("Off. When on, backup runs in parallel with Copy and Move.");
    const QList<SendLocation> ticked = Backup::ticked(true, m_store.backups());
    if (ticked.isEmpty())
        return QStringLiteral("On, but no location is ticked — tick at least one above.");
    const QList<BackupSkip> verdicts = tickedVerdicts(ticked);
    int taking = 0;
    QStringList skipped;
    bool onlyUnconnected = true;
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        const BackupSkip skip = verdicts.at(i);
        if (skip == BackupSkip::none) {
            ++taking;
            continue;
        }
        // Stays true only while every skipped location is notConnected, which shortens the
        // parenthesis to one phrase; e.g. three ticked, one taking and two unconnected give 1 of 3
        // with "(the others aren’t connected)".
        onlyUnconnected = onlyUnconnected && skip == BackupSkip::notConnected;
        skipped.append(ticked.at(i).title() + Backup::skipText(skip));
    }
    QString text = QStringLiteral("On: runs in parallel with Copy and Move to ") + Counts::number(taking)
        + QStringLiteral(" of ") + Counts::of(ticked.size(), u"ticked location", u"ticked locations");
    if (!skipped.isEmpty())
        text += onlyUnconnected ? QStringLiteral(" (the others aren’t connected)")
                                : QStringLiteral(" (") + skipped.join(QStringLiteral("; ")) + QLatin1Char(')');
    text += QLatin1Char('.');
    if (const std::optional<QDateTime> last = m_store.lastBackup()) {
        const QLocale locale;
        text += QStringLiteral(" Last backup ") + abbreviatedDate(locale, last->toLocalTime().date()) + QLatin1Char(' ')
            + MetadataReader::shortTime(locale, last->toLocalTime().time()) + QLatin1Char('.');
    }
    return text;
}

QList<BackupSkip> SendPanelModel::tickedVerdicts(const QList<SendLocation> &ticked) const
{
    // What a copy or move of the scope to the chosen destination would do, by the rule the job follows.
    const Choice chosen = choice();
    // Another folder has no path yet, so the plan is made against an empty destination.
    const std::optional<QList<PlannedBackup>> planned = m_connections.plan(ticked,
        Backup::transferPlaces(m_transfers.companionGroups(photos()),
            chosen.place ? url(chosen) : QString(),
            m_transfers.backupFolderName()));
    QList<BackupSkip> verdicts;
    for (qsizetype i = 0; i < ticked.size(); ++i)
        verdicts.append(planned && i < planned->size() ? planned->at(i).skip : m_connections.reach(ticked.at(i).path));
    return verdicts;
}

QList<BackupSkip> SendPanelModel::backupStates() const
{
    const QList<SendLocation> &backups = m_store.backups();
    // Passes true rather than the switch, so states are shown even while backup is off.
    const QList<SendLocation> ticked = Backup::ticked(true, backups);
    const QList<BackupSkip> verdicts = tickedVerdicts(ticked);
    QList<BackupSkip> states;
    qsizetype next = 0; // ticked keeps the store's order
    for (const SendLocation &location : backups) {
        // A match on the next ticked id takes its verdict; an enabled location Backup::ticked left
        // out is reported listedTwice, and an unticked one by its reach.
        if (next < ticked.size() && ticked.at(next).id == location.id)
            states.append(verdicts.at(next++));
        else if (location.enabled)
            states.append(BackupSkip::listedTwice);
        else
            states.append(m_connections.reach(location.path));
    }
    return states;
}

} // namespace quorl

#include "send/Connections.h"

#include "platform/Lanes.h"
#include "send/SendLocation.h"

#include <QTimer>

namespace quorl
{

Connections::Connections(Lanes &lanes)
    : m_lanes(lanes)
{
}

BackupSkip Connections::reach(const QString &path)
{
    if (path.isEmpty())
        return BackupSkip::notConnected;
    if (!m_asking.contains(path)) {
        m_asking.insert(path);
        // Past the disk looks' limit a folder whose look has not answered (a sleeping disk) counts as not
        // answering until the look does; no second look at it starts meanwhile.
        m_lanes.run(
            Lane::connectionChecks,
            this,
            [path] {
                return SendLocation::forFolder(path).isConnected();
            },
            [path](Connections &self, bool connected) {
                self.m_asking.remove(path);
                self.answer(path, connected ? BackupSkip::none : BackupSkip::notConnected);
            });
        const quint64 turn = ++m_looks;
        m_lookTurns.insert(path, turn);
        QTimer::singleShot(m_lookLimit, this, [this, path, turn] {
            if (m_asking.contains(path) && m_lookTurns.value(path) == turn)
                answer(path, BackupSkip::noAnswer);
        });
    }
    return m_answers.value(path, BackupSkip::notConnected);
}

void Connections::answer(const QString &path, BackupSkip reach)
{
    const auto known = m_answers.constFind(path);
    // Before the first answer the folder reads as not connected: only another answer is news.
    const bool news = known == m_answers.cend() ? reach != BackupSkip::notConnected : *known != reach;
    m_answers.insert(path, reach);
    if (news)
        Q_EMIT changed();
}

std::optional<QList<PlannedBackup>> Connections::plan(const QList<SendLocation> &locations, const BackupPlaces &places)
{
    QStringList parts;
    for (const SendLocation &location : locations)
        parts.append(location.path);
    parts.append(QString());
    parts += places.sources;
    parts.append(QString());
    parts += places.destinations;
    parts.append(places.folderName + (places.insideSources ? QStringLiteral("/1") : QStringLiteral("/0")));
    const QString key = parts.join(QChar(0));
    if (!m_planning.contains(key)) {
        m_planning.insert(key);
        m_lanes.run(
            Lane::connectionChecks,
            this,
            // The plan may end after the window and its lanes went: it holds its own share of the looks.
            [locations, places, looks = m_lanes.looks().remote()] {
                return Backup::plan(looks, locations, places);
            },
            [key](Connections &self, QList<PlannedBackup> planned) {
                self.m_planning.remove(key);
                const auto known = self.m_plans.constFind(key);
                const bool news = known == self.m_plans.cend() || *known != planned;
                self.m_plans.insert(key, std::move(planned));
                if (news)
                    Q_EMIT self.changed();
            });
    }
    const auto known = m_plans.constFind(key);
    if (known == m_plans.cend())
        return std::nullopt;
    return *known;
}

} // namespace quorl

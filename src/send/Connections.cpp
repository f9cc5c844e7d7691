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

bool Connections::isConnected(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (!m_asking.contains(path)) {
        m_asking.insert(path);
        // Past the disk looks' limit a folder whose look has not answered (a sleeping disk) counts as not there
        // until the look answers; no second look at it starts meanwhile.
        m_lanes.run(
            Lane::connectionChecks,
            this,
            [path] {
                return SendLocation::forFolder(path).isConnected();
            },
            [path](Connections &self, bool connected) {
                self.m_asking.remove(path);
                self.answer(path, connected);
            });
        const quint64 turn = ++m_looks;
        m_lookTurns.insert(path, turn);
        QTimer::singleShot(m_lookLimit, this, [this, path, turn] {
            if (m_asking.contains(path) && m_lookTurns.value(path) == turn)
                answer(path, false);
        });
    }
    return m_answers.value(path, false);
}

void Connections::answer(const QString &path, bool connected)
{
    const auto known = m_answers.constFind(path);
    const bool news = known == m_answers.cend() ? connected : *known != connected;
    m_answers.insert(path, connected);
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
            [locations, places, lanes = &m_lanes] {
                return Backup::plan(*lanes, locations, places);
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

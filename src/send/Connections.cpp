#include "send/Connections.h"

#include "platform/Dispatch.h"
#include "send/SendLocation.h"

namespace quorl
{

Connections &Connections::shared()
{
    // Never destroyed: a look still on its way at exit answers an object that is still there.
    static auto *s = new Connections;
    return *s;
}

WorkQueue &Connections::queue()
{
    // A few at once: one sleeping disk holds its own look, not the others'.
    static auto *s = new WorkQueue(QStringLiteral("quorl.connect"), 4);
    return *s;
}

bool Connections::isConnected(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (!m_asking.contains(path)) {
        m_asking.insert(path);
        queue().async([path] {
            const bool connected = SendLocation::forFolder(path).isConnected();
            Dispatch::toMain([path, connected] {
                Connections &self = shared();
                self.m_asking.remove(path);
                const auto known = self.m_answers.constFind(path);
                const bool news = known == self.m_answers.cend() ? connected : *known != connected;
                self.m_answers.insert(path, connected);
                if (news)
                    Q_EMIT self.changed();
            });
        });
    }
    return m_answers.value(path, false);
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
        queue().async([key, locations, places] {
            const QList<PlannedBackup> planned = Backup::plan(locations, places);
            Dispatch::toMain([key, planned] {
                Connections &self = shared();
                self.m_planning.remove(key);
                const auto known = self.m_plans.constFind(key);
                const bool news = known == self.m_plans.cend() || *known != planned;
                self.m_plans.insert(key, planned);
                if (news)
                    Q_EMIT self.changed();
            });
        });
    }
    const auto known = m_plans.constFind(key);
    if (known == m_plans.cend())
        return std::nullopt;
    return *known;
}

} // namespace quorl

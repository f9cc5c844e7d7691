#pragma once

// Whether the locations' folders are there, as a worker last found them. A destination or backup folder may
// lie on a network disk that sleeps, and a look at it can take seconds: the views show the last answer and
// never wait for one, and an answer that differs from the one they show is announced.

#include "send/Backup.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

namespace quorl
{

class Lanes;

// Main thread only; the looks run on the connection checks' lane.
class Connections : public QObject
{
    Q_OBJECT
public:
    explicit Connections(Lanes &lanes);

    // The last answer for the folder: none when it is there (SendLocation::isConnected()), notConnected when it
    // is not or until the first answer comes back, and noAnswer once a look has not answered within the disk
    // looks' limit (a sleeping disk: connected, yet silent); asks again unless a look at that folder is already on
    // its way.
    BackupSkip reach(const QString &path);

    bool isConnected(const QString &path) { return reach(path) == BackupSkip::none; }

    // How long a look may take before its folder counts as not there (tests shorten it).
    void setLookLimit(std::chrono::milliseconds limit) { m_lookLimit = limit; }

    // What a job would make of these backup locations with these places (Backup::plan, the rule the job
    // follows), as a worker last found it; none until the first answer. Asks again on the queue unless a plan
    // for the same question is already on its way.
    std::optional<QList<PlannedBackup>> plan(const QList<SendLocation> &locations, const BackupPlaces &places);

    // A look is on its way.
    bool isAsking() const { return !m_asking.isEmpty() || !m_planning.isEmpty(); }

Q_SIGNALS:
    // An answer differs from the one given before.
    void changed();

private:
    void answer(const QString &path, BackupSkip reach);

    Lanes &m_lanes;
    std::chrono::milliseconds m_lookLimit = diskLookLimit();
    QHash<QString, BackupSkip> m_answers;
    QSet<QString> m_asking;
    QHash<QString, quint64> m_lookTurns; // which look of the folder its limit is for
    quint64 m_looks = 0;
    QHash<QString, QList<PlannedBackup>> m_plans;
    QSet<QString> m_planning;
};

} // namespace quorl

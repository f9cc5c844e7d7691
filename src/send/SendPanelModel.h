#pragma once

// What the send panel shows and its commands act on, computed from the browser and the send settings at every read: the
// default scope and target, whether Copy and Move can run, the noun of the transfer, the rejects row and
// the backup summary. The panel's two choices are transient and never stored.

#include "send/Backup.h"
#include "send/SendTypes.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace quorl
{

class Browser;
class Connections;
class Transfers;
class SendStore;

class SendPanelModel
{
public:
    // A copy/move target: a registered destination by id, or another folder asked for when Copy or Move runs.
    struct Choice {
        std::optional<QUuid> place; // none: "Other folder…"
        bool operator==(const Choice &) const = default;
    };

    SendPanelModel(Browser &browser, Transfers &transfers, SendStore &store, Connections &connections);

    std::optional<SendScope> scopeStore;
    std::optional<Choice> copyStore;

    SendScope defaultScope() const;
    Choice defaultChoice() const;

    SendScope scope() const { return scopeStore.value_or(defaultScope()); }

    Choice choice() const { return copyStore.value_or(defaultChoice()); }

    QStringList photos() const;
    QString what() const;
    // The destination folder of a choice; empty for another folder or a destination no longer listed.
    QString url(const Choice &choice) const;
    bool canRun(const Choice &choice) const;

    int rejects() const;
    QString rejectsTitle() const;
    QString backupSummary() const;
    // Each backup location's state in the store's order, by the rule the summary follows: a ticked location's
    // verdict in a job's plan (Backup::plan), a location ticked again under the same path listed twice, any other
    // location as a look at its folder last found it (Connections::reach).
    QList<BackupSkip> backupStates() const;

private:
    // The verdicts of the ticked locations (Backup::ticked) for a copy or move of the scope to the chosen
    // destination; until a worker answered, whether each is connected.
    QList<BackupSkip> tickedVerdicts(const QList<SendLocation> &ticked) const;

    Browser &m_browser;
    Transfers &m_transfers;
    SendStore &m_store;
    Connections &m_connections;
};

} // namespace quorl

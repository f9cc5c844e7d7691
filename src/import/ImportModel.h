#pragma once

#include <QObject>

namespace quorl
{

// The import engine: camera cards, scans, plans and verified copies. The application shell creates it at
// start and starts its card watch; the engine itself comes with the import feature.
class ImportModel : public QObject
{
    Q_OBJECT
public:
    static ImportModel &shared();

    // Lists the mounted camera cards, then follows mounts and unmounts for the rest of the run; later calls
    // do nothing.
    void startWatching();
};

} // namespace quorl

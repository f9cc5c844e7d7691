#pragma once

#include "platform/JobWatch.h"

#include <memory>

namespace quorl
{

// The stop request of one running job (copy, move, export or import, whatever the name says), shared by
// the job, its workers and the progress panel, and the watch over the job's strands (JobWatch). Only the
// panel's Stop button (and a quit that stops every job) sets it; nothing clears it. Workers read it before
// each photo and before each queued backup copy and wind down on their own, and a strand stuck on a disk that
// stopped answering is given up shortly after; the job's creator still ends the job. Made with std::make_shared.
class ImportCancelFlag : public JobWatch
{
public:
    void set() { stop(); }

    bool value() const { return isStopped(); }
};

using ImportCancelFlagPtr = std::shared_ptr<ImportCancelFlag>;

} // namespace quorl

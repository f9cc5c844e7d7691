#pragma once

// A disk that drops a write now and then, as a network share that hiccups: while armed, the first rename onto
// each of the given files and the first tag written to each fail with EIO; the next ones go through. Armed from
// any thread (from the photo files' lane, to fail one work's writes and not those before it); disarmed when it
// goes. One at a time.

#include <QStringList>

namespace quorl::test
{

class DroppedWrites
{
public:
    explicit DroppedWrites(const QStringList &files);
    ~DroppedWrites();
    DroppedWrites(const DroppedWrites &) = delete;
    DroppedWrites &operator=(const DroppedWrites &) = delete;

    // From now on, each file's next write fails once.
    static void arm();
    // The writes failed so far.
    static int dropped();
};

} // namespace quorl::test

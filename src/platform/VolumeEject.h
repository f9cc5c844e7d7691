#pragma once

#include <QString>

#include <optional>

namespace quorl::VolumeEject
{

// Unmounts the file system mounted at mountPoint through udisks2 on the system bus, then powers off its
// drive (a card reader's slot, a stick) or ejects its medium, so that it can be pulled out. Blocks until
// udisks2 answers (an unmount waits for the card's writes): call it on a worker. Returns none on success,
// else the system's description of what failed.
std::optional<QString> eject(const QString &mountPoint);

} // namespace quorl::VolumeEject

// Moves the file named by its first argument to the Trash, as a batch of Quorl's does, and is killed once the
// file's record is in place and before the file moves: the worst moment to be cut short. With "named" after it,
// killed as soon as the record has taken its name on a disk that makes no file without one, before anything is
// written in it. It never ends by itself.

#include "platform/Trash.h"

#include <QByteArray>
#include <QString>

#include <signal.h>

int main(int argc, char **argv)
{
    using Moment = quorl::Trash::Mover::Moment;
    if (argc != 2 && argc != 3)
        return 2;
    const Moment killedAt = argc == 3 && QByteArray(argv[2]) == "named" ? Moment::named : Moment::claimed;
    quorl::Trash::Mover mover([killedAt](Moment moment, const QString &) {
        if (moment == killedAt)
            ::raise(SIGKILL);
    });
    mover.move(QString::fromLocal8Bit(argv[1]));
    return 1;
}

// Moves the file named by its argument to the Trash, as a batch of Quorl's does, and is killed once the file's
// record is in place and before the file moves: the worst moment to be cut short. It never ends by itself.

#include "platform/Trash.h"

#include <QString>

#include <signal.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    quorl::Trash::Mover mover([](const QString &) {
        ::raise(SIGKILL);
    });
    mover.move(QString::fromLocal8Bit(argv[1]));
    return 1;
}

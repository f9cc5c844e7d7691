/*
 * Gives the process a single MainWindowRef, created on its first request.
 */
#include "shell/MainWindowRef.h"

namespace quorl
{

MainWindowRef &MainWindowRef::shared()
{
    static auto *s = new MainWindowRef;
    return *s;
}

} // namespace quorl

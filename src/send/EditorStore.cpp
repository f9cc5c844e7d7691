#include "send/EditorStore.h"

namespace quorl
{

EditorStore &EditorStore::shared()
{
    static auto *s = new EditorStore;
    return *s;
}

} // namespace quorl

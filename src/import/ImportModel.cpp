#include "import/ImportModel.h"

namespace quorl
{

ImportModel &ImportModel::shared()
{
    static auto *s = new ImportModel;
    return *s;
}

void ImportModel::startWatching()
{
    // The card and volume watch of the import feature fills this in.
}

} // namespace quorl

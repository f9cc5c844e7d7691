// Files dropped on the main window.
#include "browser/Browser.h"

namespace quorl
{

// Opening dropped folders and copying dropped photos into the open folder come with the drag-and-drop
// file operations; until then a drop on the window changes nothing.
void Browser::handleDrop(const QStringList &files)
{
    Q_UNUSED(files);
}

} // namespace quorl

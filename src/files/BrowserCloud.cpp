// The browser's cloud-storage state of the open folder.
#include "browser/Browser.h"

namespace quorl
{

void Browser::startCloudWatch() { }

} // namespace quorl

#pragma once

class QWidget;

namespace quorl
{

class CloudWatch;

// Gives the browser the alert it shows when a sync client refuses to free up space: the message, the
// informative text, and the buttons "Show in File Manager" (first) and "OK", parented to window.
void installCloudAlert(CloudWatch &cloud, QWidget *window);

} // namespace quorl

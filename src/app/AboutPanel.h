#pragma once

// The About panel: the application's icon, name and version, and credits whose last line names the day the
// application was built. One panel: showing it again brings it forward.

#include <QDate>
#include <QVariant>

class QWidget;

namespace quorl::AboutPanel
{

// The build date the credits name: value unchanged when it is a string, whatever its form; anything else
// (nothing, a number, a date) gives today in the form "dd-MM-yy".
QString buildDate(const QVariant &value, const QDate &today = QDate::currentDate());

// Opens the panel with the build date the build recorded, in front of Quorl's windows.
QWidget *show();
// The same with the given build value in place of the build's own.
QWidget *show(const QVariant &buildValue);

} // namespace quorl::AboutPanel

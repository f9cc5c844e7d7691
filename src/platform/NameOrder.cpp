#include "platform/NameOrder.h"

#include <QCollator>
#include <QLocale>

namespace quorl::NameOrder
{

namespace
{

QCollator &collator()
{
    // A collator is not safe to share between threads; each thread keeps its own.
    thread_local QCollator collator = [] {
        // The C locale's collator is a plain byte order without numeric mode; a desktop session
        // without a locale set (CI, a bare X session) still gets the file manager's order.
        QLocale locale = QLocale::system();
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator c(locale);
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

} // namespace

int compare(QStringView a, QStringView b)
{
    return collator().compare(a, b);
}

QCollatorSortKey sortKey(const QString &name)
{
    return collator().sortKey(name);
}

} // namespace quorl::NameOrder

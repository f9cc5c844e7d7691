#pragma once

// The settings pages' rows as the tests find them: by the label the user reads.

#include "widgets/SettingsKit.h"

#include <QWidget>

namespace quorl::test
{

inline SettingsRow *rowNamed(QWidget *page, const QString &label)
{
    for (SettingsRow *row : page->findChildren<SettingsRow *>()) {
        if (row->label() == label)
            return row;
    }
    return nullptr;
}

} // namespace quorl::test
